/*
 * Checks that packing a colour scales its first three members to 0-255, limits them and rounds to
 * nearest: 0.5 becomes 127.5 and so 0x80, while NaN gives 0.
 */
#include "tindrel/utils/ColorArgb.hpp"

#include <gtest/gtest.h>
#include <limits>

using tindrel::utils::ColorArgb;

TEST(ColorArgbTest, ChannelsPackIntoRgbClampedToTheirRangeAndRounded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        ColorArgb color;
        std::uint32_t rgb;
    } cases[] = {
        {{1, 0.5, 0, 1}, 0xFF8000},     {{0, 0, 0, 0}, 0x000000},      {{1.7, -0.2, 1, 0}, 0xFF00FF},
        {{nan, 0.25, 0.75, 1}, 0x0040BF}, {{0.002, 0.998, 0.5, 1}, 0x01FE80},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color.toRgb(), c.rgb) << std::hex << c.rgb;
}
