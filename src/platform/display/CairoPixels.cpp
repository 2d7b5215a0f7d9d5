/*
 * Converts pixels row by row straight into cairo's own memory, between the flush and the dirty
 * mark that cairo requires around direct access.
 */
#include "platform/display/CairoPixels.hpp"

#include <cairo.h>

#include <cstddef>

namespace platform::display {

void copyStraightRgbaToSurface(const std::uint8_t* rgba, int width, int height, int stride, cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int outStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rgba + static_cast<std::ptrdiff_t>(y) * stride;
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * outStride);
        for (int x = 0; x < width; ++x, in += 4) {
            const std::uint32_t a = in[3];
            // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            // ARGB32 is a native-endian word, so shifts suit either byte order.
            out[x] = (a << 24) | (mul(in[0]) << 16) | (mul(in[1]) << 8) | mul(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
}

} // namespace platform::display
