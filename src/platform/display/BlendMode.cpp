/*
 * Converts between blend modes and names through a single table, matching case exactly.
 */
#include "platform/display/BlendMode.hpp"

#include <array>

#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {
// Entries stand in enum order, since position is value: Add is 3 and finds "add".
const std::array<std::string, 7> kNames = {"auto", "none", "normal", "add", "multiply", "screen", "erase"};
}

const std::string& blendModeName(BlendMode mode)
{
    return kNames[static_cast<std::size_t>(mode)];
}

BlendMode blendModeFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<BlendMode>(i);
    throw runtime::Error("Invalid blend mode [" + std::string(name) + "]");
}

} // namespace platform::display
