/*
 * Holds the latest video frame as premultiplied pixels and offers it by two routes: a GL texture
 * from frameTexture, or cairo painting in drawContent. Both routes compare the serial they last
 * used with _serial, which showFrame and clear raise, and refresh their copy or surface when it
 * differs. Whoever changes _pixels must therefore raise _serial too.
 */
#include "platform/display/NativeVideo.hpp"

#include <cairo.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

void checkSize(double width, double height)
{
    // Written as a negated ">=" so that NaN, for which the comparison is false, is refused along
    // with negative sides; isfinite then rules out infinity.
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
    if (_surface)
        cairo_surface_destroy(_surface);
}

void NativeVideo::setSurfaceSize(double width, double height)
{
    checkSize(width, height);
    damage();
    _width = width;
    _height = height;
    damage();
}

void NativeVideo::setSmoothing(bool value)
{
    _smoothing = value;
    damage();
}

void NativeVideo::showFrame(int width, int height, const std::uint8_t* rgba, int stride)
{
    if (stride == 0)
        stride = width * 4;
    if (width < 1 || height < 1 || width > NativeBitmapData::MAX_SIZE || height > NativeBitmapData::MAX_SIZE ||
        stride < width * 4 || !rgba)
        throw runtime::Error("Invalid video frame [" + std::to_string(width) + " x " + std::to_string(height) + "]");
    _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint32_t* out = _pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rgba + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, in += 4, ++out) {
            const std::uint32_t a = in[3];
            if (a == 255) {
                *out = 0xFF000000u | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
            } else {
                // Premultiplies with rounding to nearest: colour 200 at alpha 128 gives (25600 +
                // 127) / 255 = 100. The result does not exceed alpha, as premultiplied pixels
                // require.
                const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                *out = a << 24 | mul(in[0]) << 16 | mul(in[1]) << 8 | mul(in[2]);
            }
        }
    }
    _frameWidth = width;
    _frameHeight = height;
    ++_serial;
}

void NativeVideo::showFrame(const BitmapData& frame)
{
    showFrame(frame.width(), frame.height(), frame.data());
}

void NativeVideo::clear()
{
    _pixels.clear();
    _pixels.shrink_to_fit();
    _frameWidth = _frameHeight = 0;
    ++_serial;
    // The surface reads the memory of _pixels directly, so it must not outlive the frame and be
    // drawn from.
    if (_surface)
        cairo_surface_destroy(_surface);
    _surface = nullptr;
    _texture.reset();
    _textureContext = nullptr;
}

std::shared_ptr<GLTexture> NativeVideo::frameTexture(GLContext& context)
{
    if (!hasFrame())
        return nullptr;
    if (!_texture || _textureContext != &context || !_texture->glName() || _texture->pixelWidth() != _frameWidth ||
        _texture->pixelHeight() != _frameHeight) {
        _texture = std::make_shared<GLTexture>(context, _frameWidth, _frameHeight);
        _textureContext = &context;
        // _serial is at least 1 once a frame has been shown, so 0 forces the upload into the new
        // texture below.
        _textureSerial = 0;
    }
    // A lost context leaves the texture empty.
    if (_textureSerial != _serial || _textureGeneration != context.generation()) {
        // The words' bytes are blue, green, red and alpha on a little-endian machine.
        _texture->uploadPixels(0, 0, _frameWidth, _frameHeight, reinterpret_cast<const std::uint8_t*>(_pixels.data()),
                               PixelOrder::Bgra);
        _textureSerial = _serial;
        _textureGeneration = context.generation();
    }
    return _texture;
}

void NativeVideo::drawContent(cairo_t* cr, double alpha) const
{
    if (!hasFrame() || _width <= 0 || _height <= 0)
        return;
    // A new frame may have moved the buffer when _pixels was resized, and cairo is not told of
    // pixels written behind its back, so the wrapper is made anew for each serial.
    if (_surface && _surfaceSerial != _serial) {
        cairo_surface_destroy(_surface);
        _surface = nullptr;
    }
    if (!_surface) {
        auto* data = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(_pixels.data()));
        _surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, _frameWidth, _frameHeight,
                                                       _frameWidth * 4);
        _surfaceSerial = _serial;
    }
    // The clip is set before scaling, in surface units, and is needed because the padded source
    // would otherwise spread its edge colours over everything around the video.
    cairo_rectangle(cr, 0, 0, _width, _height);
    cairo_clip(cr);
    // Each axis scales on its own, so the picture can be stretched: a 640 x 360 frame on a 320 x
    // 240 surface is scaled by 0.5 and about 0.67.
    cairo_scale(cr, _width / _frameWidth, _height / _frameHeight);
    cairo_set_source_surface(cr, _surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), _smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Smoothed edges take the edge pixels' colour rather than fading into nothing.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
}

} // namespace platform::display
