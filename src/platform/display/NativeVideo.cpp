#include "platform/display/NativeVideo.hpp"

#include <cairo.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/display/CairoPixels.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

void checkSize(double width, double height)
{
    if (!(width >= 0) || !(height >= 0) || !std::isfinite(width) || !std::isfinite(height))
        throw runtime::Error(fmt::format("Invalid video size [{} x {}]", width, height));
}

} // namespace

NativeVideo::NativeVideo(double width, double height) : _width(width), _height(height)
{
    checkSize(width, height);
}

NativeVideo::~NativeVideo()
{
    if (_frame)
        cairo_surface_destroy(_frame);
}

void NativeVideo::setSurfaceSize(double width, double height)
{
    checkSize(width, height);
    _width = width;
    _height = height;
    changed();
}

void NativeVideo::setSmoothing(bool value)
{
    _smoothing = value;
    changed();
}

void NativeVideo::showFrame(int width, int height, const std::uint8_t* rgba, int stride)
{
    if (stride == 0)
        stride = width * 4;
    if (width < 1 || height < 1 || width > NativeBitmapData::MAX_SIZE || height > NativeBitmapData::MAX_SIZE ||
        stride < width * 4 || !rgba)
        throw runtime::Error("Invalid video frame [" + std::to_string(width) + " x " + std::to_string(height) + "]");
    if (_frame && (_frameWidth != width || _frameHeight != height)) {
        cairo_surface_destroy(_frame);
        _frame = nullptr;
    }
    if (!_frame)
        _frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    _frameWidth = width;
    _frameHeight = height;
    copyStraightRgbaToSurface(rgba, width, height, stride, _frame);
    changed();
}

void NativeVideo::showFrame(const BitmapData& frame)
{
    showFrame(frame.width(), frame.height(), frame.data());
}

void NativeVideo::clear()
{
    if (_frame)
        cairo_surface_destroy(_frame);
    _frame = nullptr;
    _frameWidth = _frameHeight = 0;
    changed();
}

void NativeVideo::drawContent(cairo_t* cr, double alpha) const
{
    if (!_frame || _width <= 0 || _height <= 0)
        return;
    cairo_rectangle(cr, 0, 0, _width, _height);
    cairo_clip(cr);
    cairo_scale(cr, _width / _frameWidth, _height / _frameHeight);
    cairo_set_source_surface(cr, _frame, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), _smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Smoothed edges take the edge pixels' colour rather than fading into nothing.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
}

} // namespace platform::display
