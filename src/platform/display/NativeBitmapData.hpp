#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::display {

class DisplayObject;
class Framework;
class NativeDisplayObject;

/// A pixel buffer of the native overlay: a rectangle of 32-bit pixels that bitmaps show and
/// that can be filled, set pixel by pixel, or drawn into, from overlay nodes and from display
/// objects of the GPU stage. Pixels are kept premultiplied, ready to be composited; colours
/// given and read are 0xAARRGGBB with straight alpha. An opaque buffer keeps every pixel's
/// alpha at 0xFF. Shared (std::make_shared) by the bitmaps that show it; its creator owns it.
class NativeBitmapData {
public:
    /// The largest side a buffer may have.
    static constexpr int MAX_SIZE = 8192;

    /// Throws runtime::Error "Invalid bitmap size [w x h]" for a side below 1 or above MAX_SIZE.
    NativeBitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    ~NativeBitmapData();
    NativeBitmapData(const NativeBitmapData&) = delete;
    NativeBitmapData& operator=(const NativeBitmapData&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    bool transparent() const { return _transparent; }
    Rectangle rect() const { return {0, 0, static_cast<double>(_width), static_cast<double>(_height)}; }

    /// The pixel as 0xAARRGGBB; 0 outside the buffer or after dispose.
    std::uint32_t getPixel32(int x, int y) const;
    /// Writing outside the buffer does nothing.
    void setPixel32(int x, int y, std::uint32_t argb);
    /// Replaces the pixels of the part of the rectangle inside the buffer with the colour
    /// (no blending); edges are rounded to whole pixels.
    void fillRect(const Rectangle& rect, std::uint32_t argb);

    /// Draws an overlay node (its subtree, without its own transformation) over the pixels,
    /// through `matrix`.
    void draw(const NativeDisplayObject& source, const Matrix& matrix = {});
    /// Draws a display object of the GPU stage (its subtree, without its own transformation)
    /// over the pixels, through `matrix`, with the framework's renderer. Only as much as the
    /// framework's drawing surface holds is drawn; with the null renderer nothing is. The
    /// framework's next frame draws its own picture afresh.
    void draw(DisplayObject& source, Framework& framework, const Matrix& matrix = {});

    /// The pixels with straight alpha.
    BitmapData toBitmapData() const;

    /// Frees the pixels; the buffer then reads as transparent and ignores changes.
    void dispose();
    bool disposed() const { return _surface == nullptr; }

    /// The cairo image surface holding the pixels (ARGB32), or null after dispose; for nodes
    /// that paint it. Valid while the buffer lives.
    cairo_surface_t* surface() const { return _surface; }
    /// Marks the pixels changed after they were written through surface().
    void markChanged();

private:
    int _width;
    int _height;
    bool _transparent;
    cairo_surface_t* _surface = nullptr; // owned
};

} // namespace platform::display
