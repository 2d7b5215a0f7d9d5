#pragma once

namespace platform::display {

/// One corner of a quad as the GL renderer sends it: position in stage coordinates, texture
/// coordinates in the root texture, the colour multiplier and the additive colour offset. Both
/// colours are premultiplied: the multiplier's red, green and blue are times its alpha, and the
/// offset is applied scaled by the texel's alpha, so transparent texels stay transparent
/// (a drawn texel t becomes t * multiplier + offset * t.alpha).
struct QuadVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float multiplier[4] = {1, 1, 1, 1};
    float offset[4] = {0, 0, 0, 0};
};

static_assert(sizeof(QuadVertex) == 48);

} // namespace platform::display
