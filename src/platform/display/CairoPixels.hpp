#pragma once
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::display {

/// Copies RGBA bytes with straight alpha (rows `stride` bytes apart) into a cairo ARGB32
/// image surface of the same size, premultiplying them as cairo keeps its pixels, and marks
/// the surface changed.
void copyStraightRgbaToSurface(const std::uint8_t* rgba, int width, int height, int stride, cairo_surface_t* surface);

} // namespace platform::display
