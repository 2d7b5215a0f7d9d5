/*
 * Paints a shared pixel buffer through cairo and reports the buffer's rectangle as its bounds.
 * Changing the buffer or the smoothing calls damage().
 */
#include "platform/display/NativeBitmap.hpp"

#include <cairo.h>

namespace platform::display {

NativeBitmap::NativeBitmap(std::shared_ptr<NativeBitmapData> bitmapData, bool smoothing)
    : _bitmapData(std::move(bitmapData)), _smoothing(smoothing)
{
}

void NativeBitmap::setBitmapData(std::shared_ptr<NativeBitmapData> bitmapData)
{
    // Called on both sides of the swap because localBounds() follows the buffer, and the old and
    // new ones may differ in size.
    damage();
    _bitmapData = std::move(bitmapData);
    damage();
}

void NativeBitmap::setSmoothing(bool value)
{
    _smoothing = value;
    damage();
}

Rectangle NativeBitmap::localBounds() const
{
    return _bitmapData ? _bitmapData->rect() : Rectangle{};
}

void NativeBitmap::drawContent(cairo_t* cr, double alpha) const
{
    if (!_bitmapData || !_bitmapData->surface())
        return;
    cairo_set_source_surface(cr, _bitmapData->surface(), 0, 0);
    // The filter and extend mode belong to the source pattern, so they must be set after
    // cairo_set_source_surface() has installed a new one.
    cairo_pattern_set_filter(cairo_get_source(cr), _smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Smoothed edges take the edge pixels' colour rather than fading into nothing.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // The padded pattern has no edge of its own, so without this clip the paint would smear the
    // border pixels beyond the buffer.
    cairo_rectangle(cr, 0, 0, _bitmapData->width(), _bitmapData->height());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
}

} // namespace platform::display
