#pragma once
#include <string>
#include <string_view>

namespace platform::display {

/// How a texture is filtered when drawn larger or smaller than its pixels.
enum class TextureSmoothing { None, Bilinear, Trilinear };

/// "none", "bilinear" or "trilinear".
const std::string& textureSmoothingName(TextureSmoothing smoothing);
bool isTextureSmoothingName(std::string_view name);
/// The smoothing of that name (case as written); throws runtime::Error
/// "Invalid texture smoothing [name]" for any other text.
TextureSmoothing textureSmoothingFromName(std::string_view name);

} // namespace platform::display
