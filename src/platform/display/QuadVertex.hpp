#pragma once
#include <algorithm>
#include <cstdint>

namespace platform::display {

/// One corner of a quad as the GL renderer sends it: position in stage coordinates, texture
/// coordinates in the root texture, the premultiplied colour multiplier (red, green and blue
/// times alpha) as normalized 16-bit values, and whether the quad samples the texture of its
/// draw call (a quad without one is drawn as if its texel were opaque white). The additive
/// colour offset is the same for every quad of a draw call and travels with the draw call's
/// state (GLRenderState), since it can exceed 1 where offsets of nested objects add up.
struct QuadVertex {
    static constexpr std::uint16_t ONE = 0xFFFF;

    float x = 0, y = 0;
    float u = 0, v = 0;
    std::uint16_t multiplier[4] = {ONE, ONE, ONE, ONE};
    std::uint8_t textured = 0xFF; // 0xFF samples the texture, 0 draws white
    std::uint8_t padding[3] = {};

    /// A colour channel (clamped to 0..1, NaN to 0) as a normalized 16-bit value, rounded to
    /// nearest: the 8-bit frame buffer cannot show the difference (at most 1/131070).
    static std::uint16_t unorm16(float value)
    {
        return static_cast<std::uint16_t>(std::min(std::max(0.0f, value), 1.0f) * 65535.0f + 0.5f);
    }
    void setMultiplier(float r, float g, float b, float a)
    {
        multiplier[0] = unorm16(r);
        multiplier[1] = unorm16(g);
        multiplier[2] = unorm16(b);
        multiplier[3] = unorm16(a);
    }
};

static_assert(sizeof(QuadVertex) == 28);

} // namespace platform::display
