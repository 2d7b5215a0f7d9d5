#pragma once
#include <cstdint>
#include <vector>

namespace platform::display {

/// A rectangle of pixels in memory: 8-bit red, green, blue and alpha per pixel, rows top
/// down, colour not premultiplied by alpha (the way PNG files store it). Textures are made
/// from bitmaps, screenshots are read back into them. A plain value: copying copies pixels.
class BitmapData {
public:
    BitmapData() = default;
    /// A bitmap filled with one colour given as 0xAARRGGBB (transparent black by default).
    BitmapData(int width, int height, std::uint32_t argb = 0);

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }

    /// The pixel at (x, y) as 0xAARRGGBB; 0 outside the bitmap.
    std::uint32_t getPixel(int x, int y) const;
    /// Writing outside the bitmap does nothing.
    void setPixel(int x, int y, std::uint32_t argb);
    /// Fills the part of the rectangle that lies inside the bitmap.
    void fillRect(int x, int y, int width, int height, std::uint32_t argb);

    /// Bytes in R, G, B, A order, width * 4 per row.
    std::uint8_t* data() { return _pixels.data(); }
    const std::uint8_t* data() const { return _pixels.data(); }
    std::size_t byteSize() const { return _pixels.size(); }

    bool operator==(const BitmapData&) const = default;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

} // namespace platform::display
