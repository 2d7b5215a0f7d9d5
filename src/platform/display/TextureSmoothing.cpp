/*
 * Converts smoothing modes to names and back through one array, matching names with regard to
 * case.
 */
#include "platform/display/TextureSmoothing.hpp"

#include <array>

#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {
// The order must follow the enumerators, as both conversions cast between value and index:
// "bilinear" at index 1 is Bilinear.
const std::array<std::string, 3> kNames = {"none", "bilinear", "trilinear"};
}

const std::string& textureSmoothingName(TextureSmoothing smoothing)
{
    return kNames[static_cast<std::size_t>(smoothing)];
}

bool isTextureSmoothingName(std::string_view name)
{
    for (const auto& n : kNames)
        if (n == name)
            return true;
    return false;
}

TextureSmoothing textureSmoothingFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<TextureSmoothing>(i);
    throw runtime::Error("Invalid texture smoothing [" + std::string(name) + "]");
}

} // namespace platform::display
