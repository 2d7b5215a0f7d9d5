/*
 * Holds pixels as R, G, B, A bytes in one row-by-row array, while callers pass and receive colours
 * as 0xAARRGGBB. The constructor sizes the array before filling it, and filling goes through
 * setPixel, so the byte order is written in one place.
 */
#include "platform/display/BitmapData.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"

namespace platform::display {

BitmapData::BitmapData(int width, int height, std::uint32_t argb)
{
    if (width < 0 || height < 0)
        throw runtime::Error("Invalid bitmap size");
    _width = width;
    _height = height;
    _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    fillRect(0, 0, width, height, argb);
}

std::uint32_t BitmapData::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return 0;
    // In a bitmap 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

void BitmapData::setPixel(int x, int y, std::uint32_t argb)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = static_cast<std::uint8_t>(argb >> 16);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb);
    p[3] = static_cast<std::uint8_t>(argb >> 24);
}

void BitmapData::fillRect(int x, int y, int width, int height, std::uint32_t argb)
{
    // Clipping first keeps the loops inside the bitmap; an empty or negative extent runs no
    // iteration.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, _width), y1 = std::min(y + height, _height);
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col)
            setPixel(col, row, argb);
}

} // namespace platform::display
