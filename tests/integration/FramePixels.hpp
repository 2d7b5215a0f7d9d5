// What the frame checkers of the integration tests share: reading a pixel's channels, comparing
// two pixels within the tolerance the software rasteriser's rounding needs, rectangles of a
// frame, and failing with a reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace frame_pixels {

struct Area {
    int x, y, width, height;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

inline int channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

/// Red, green and blue each within 12 of the other's.
inline bool near(std::uint32_t a, std::uint32_t b)
{
    for (const int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > 12)
            return false;
    return true;
}

/// Says why on standard error; the checker exits with what this returns.
inline int fail(const std::string& reason)
{
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
}

} // namespace frame_pixels
