#pragma once
#include <string>
#include <string_view>

namespace platform::display {

/// How a display object's pixels combine with what lies below. "auto" takes the parent's mode.
enum class BlendMode { Auto, None, Normal, Add, Multiply, Screen, Erase };

/// The mode's name: "auto", "none", "normal", "add", "multiply", "screen", "erase".
const std::string& blendModeName(BlendMode mode);
/// The mode of that name; throws runtime::Error "Invalid blend mode [name]" for any other text.
BlendMode blendModeFromName(std::string_view name);

} // namespace platform::display
