#pragma once
#include <cstdint>

namespace platform::display {

/// One corner of a quad that its owner fills itself (the particle emitter): five 32-bit words,
/// position x and y, the colour as four bytes red, green, blue and alpha (premultiplied by
/// alpha, like every colour the renderer draws), and the texture coordinates u and v in the
/// texture's root.
struct ColorVertex {
    float x = 0, y = 0;
    std::uint8_t color[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    float u = 0, v = 0;
};

static_assert(sizeof(ColorVertex) == 20);

/// Quads that bring their own GL blend factors (the codes 0, 1 and 768 to 775, the GL enum
/// values themselves) and are drawn by one draw call of their own. Four vertices per quad, in
/// the corner order of Quad (top left, top right, bottom left, bottom right), in the space of
/// the object being drawn. Nothing here is owned: the pointers are valid during the call.
struct BlendedQuads {
    const class Texture* texture = nullptr;
    const ColorVertex* vertices = nullptr;
    int numQuads = 0;
    std::uint32_t sourceFactor = 1;
    std::uint32_t destinationFactor = 771;
    /// Multiplies every vertex colour (red, green, blue, alpha).
    float colorConstant[4] = {1, 1, 1, 1};
};

} // namespace platform::display
