#include "tindrel/utils/ColorArgb.hpp"

#include <cmath>

namespace tindrel::utils {

std::uint8_t ColorArgb::toByte(double channel)
{
    // Live particles drift past 0 and 1 between their drawn start and end colours.
    if (!(channel > 0))
        return 0;
    if (channel >= 1)
        return 255;
    return static_cast<std::uint8_t>(std::lround(channel * 255.0));
}

std::uint32_t ColorArgb::toRgb() const
{
    return static_cast<std::uint32_t>(toByte(red)) << 16 | static_cast<std::uint32_t>(toByte(green)) << 8 |
           toByte(blue);
}

} // namespace tindrel::utils
