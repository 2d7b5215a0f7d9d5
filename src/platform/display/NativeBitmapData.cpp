/*
 * Keeps a bitmap's pixels premultiplied in one cairo ARGB32 surface and converts to and from
 * straight alpha at its edges. Single pixels and rectangles are written straight into the
 * surface's memory, with a cairo flush before and markChanged after. The two draw overloads
 * composite instead: one lets an overlay node paint itself through cairo, the other renders on the
 * GPU, reads the picture back and paints that. A null surface means disposed, and the methods that
 * read, write or draw pixels check for it.
 */
#include "platform/display/NativeBitmapData.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/NativeDisplayObject.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

// Adding 127 before the division rounds to the nearest step: 0x80FF0000 becomes 0x80800000, as
// (255 * 128 + 127) / 255 is 128.
std::uint32_t premultiply(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

// Low alpha loses colour for good: a channel of 100 at alpha 3 is stored as 1 and comes back as
// 85.
std::uint32_t unpremultiply(std::uint32_t pixel)
{
    const std::uint32_t a = pixel >> 24;
    // Nothing is left of the colour at alpha 0, and the division below would be by zero.
    if (a == 0)
        return 0;
    // The cap is for channels larger than their alpha, which writes through surface() can leave:
    // 200 at alpha 100 would give 510 and spill into the next channel.
    const auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((pixel >> 16) & 0xFF) << 16) | (div((pixel >> 8) & 0xFF) << 8) | div(pixel & 0xFF);
}

// The stride counts bytes, so it is applied before the cast; rows may be padded beyond four bytes
// per pixel.
std::uint32_t* row(cairo_surface_t* surface, int y)
{
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

} // namespace

NativeBitmapData::NativeBitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : _width(width), _height(height), _transparent(transparent)
{
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE)
        throw runtime::Error("Invalid bitmap size [" + std::to_string(width) + " x " + std::to_string(height) + "]");
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the status of the surface it returns, not through a null
    // pointer.
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when a constructor throws, so the surface has to be released
        // here.
        cairo_surface_destroy(_surface);
        _surface = nullptr;
        throw runtime::Error("No memory for a bitmap of " + std::to_string(width) + " x " + std::to_string(height));
    }
    fillRect(rect(), fillColor);
}

NativeBitmapData::~NativeBitmapData()
{
    dispose();
}

// The null test makes a second call, such as the destructor's after an explicit dispose, do
// nothing and count no change.
void NativeBitmapData::dispose()
{
    if (!_surface)
        return;
    cairo_surface_destroy(_surface);
    _surface = nullptr;
    NativeDisplayObject::changed();
}

// Cairo must be told of memory written without it, or it may go on using cached contents. The
// buffer does not know which bitmaps show it, so the change is counted globally instead of marking
// an area.
void NativeBitmapData::markChanged()
{
    if (_surface)
        cairo_surface_mark_dirty(_surface);
    NativeDisplayObject::changed();
}

std::uint32_t NativeBitmapData::getPixel32(int x, int y) const
{
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height)
        return 0;
    // Completes any drawing cairo still holds back before the memory is read.
    cairo_surface_flush(_surface);
    return unpremultiply(row(_surface, y)[x]);
}

void NativeBitmapData::setPixel32(int x, int y, std::uint32_t argb)
{
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    cairo_surface_flush(_surface);
    // Alpha is forced before premultiplying, so an opaque buffer stores 0x00FF0000 as 0xFFFF0000;
    // the other order would turn it black.
    row(_surface, y)[x] = premultiply(_transparent ? argb : argb | 0xFF000000u);
    markChanged();
}

void NativeBitmapData::fillRect(const Rectangle& r, std::uint32_t argb)
{
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones.
    if (!_surface || !(r.width > 0) || !(r.height > 0))
        return;
    // Clamps while still a double, because converting a value beyond int's range is undefined.
    const auto clampX = [this](double v) { return static_cast<int>(std::clamp(std::round(v), 0.0, double(_width))); };
    const auto clampY = [this](double v) { return static_cast<int>(std::clamp(std::round(v), 0.0, double(_height))); };
    // Each edge is rounded by itself, so adjoining rectangles meet: x 0.4 with width 1.2 fills
    // columns 0 and 1, and a neighbour starting at 1.6 begins at column 2.
    const int x0 = clampX(r.x), x1 = clampX(r.x + r.width), y0 = clampY(r.y), y1 = clampY(r.y + r.height);
    const std::uint32_t pixel = premultiply(_transparent ? argb : argb | 0xFF000000u);
    cairo_surface_flush(_surface);
    for (int y = y0; y < y1; ++y)
        std::fill(row(_surface, y) + x0, row(_surface, y) + x1, pixel);
    markChanged();
}

void NativeBitmapData::draw(const NativeDisplayObject& source, const Matrix& m)
{
    if (!_surface)
        return;
    cairo_t* cr = cairo_create(_surface);
    const cairo_matrix_t matrix = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_set_matrix(cr, &matrix);
    // The source's own place is replaced by the matrix; its look (alpha, visibility) is kept.
    const Matrix own = source.transformationMatrix().inverted();
    // drawInto applies the node's own matrix again, so its inverse goes in first and the two
    // cancel, leaving only m. A node with zero scale has no inverse, but drawInto draws nothing
    // for it anyway.
    const cairo_matrix_t undo = {own.a, own.b, own.c, own.d, own.tx, own.ty};
    if (std::isfinite(own.a))
        cairo_transform(cr, &undo);
    source.drawInto(cr, 1);
    cairo_destroy(cr);
    // The surface has an alpha channel even for an opaque buffer, so alpha 0xFF is put back by
    // hand after compositing.
    if (!_transparent) {
        for (int y = 0; y < _height; ++y)
            for (std::uint32_t* p = row(_surface, y); p != row(_surface, y) + _width; ++p)
                *p |= 0xFF000000u;
    }
    markChanged();
}

void NativeBitmapData::draw(DisplayObject& source, Framework& framework, const Matrix& matrix)
{
    GLContext* context = framework.context();
    if (!_surface || !context)
        return;
    // Pixels beyond the drawing surface stay as they were.
    const int w = std::min(_width, context->drawableWidth());
    const int h = std::min(_height, context->drawableHeight());
    if (w < 1 || h < 1)
        return;
    RenderSupport& renderer = framework.renderer();
    renderer.setProjection(w, h, {0, 0, static_cast<double>(w), static_cast<double>(h)});
    renderer.nextFrame();
    renderer.clear(0, 0);
    renderer.transformMatrix(matrix);
    renderer.setBlendMode(source.blendMode());
    source.render(renderer, 1);
    // The frame is finished before the capture so that the pixels read back hold the whole
    // picture.
    renderer.finishFrame();
    const BitmapData drawn = Screenshot::capture(*context, 0, 0, w, h);

    // The read-back pixels are premultiplied RGBA bytes: composite them over ours.
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(layer);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = drawn.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        std::uint32_t* out = row(layer, y);
        // Reorders bytes into a native 32-bit word: 10 20 30 FF in hex becomes 0xFF102030. No
        // premultiplying here, as it is already done.
        for (int x = 0; x < w; ++x, in += 4)
            out[x] = (std::uint32_t(in[3]) << 24) | (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
    }
    cairo_surface_mark_dirty(layer);
    cairo_t* cr = cairo_create(_surface);
    cairo_set_source_surface(cr, layer, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(layer);
    // Only the w by h corner was painted, so only that part needs its alpha restored.
    if (!_transparent) {
        for (int y = 0; y < h; ++y)
            for (std::uint32_t* p = row(_surface, y); p != row(_surface, y) + w; ++p)
                *p |= 0xFF000000u;
    }
    markChanged();
}

BitmapData NativeBitmapData::toBitmapData() const
{
    // A disposed buffer still yields an image of its full size, with no pixel set.
    BitmapData out(_width, _height);
    if (!_surface)
        return out;
    cairo_surface_flush(_surface);
    for (int y = 0; y < _height; ++y) {
        const std::uint32_t* in = row(_surface, y);
        for (int x = 0; x < _width; ++x)
            out.setPixel(x, y, unpremultiply(in[x]));
    }
    return out;
}

} // namespace platform::display
