#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "platform/display/QuadVertex.hpp"

// Helpers shared by the GL tests. They run under SDL's offscreen video driver on Mesa's
// software rasteriser (the tests CMake block sets SDL_VIDEODRIVER=offscreen).
//
// Golden images live in tests/fixtures/golden/. When a scene changes on purpose, run the
// display tests, look at the images they write to <build>/golden-actual/*.actual.png, and
// copy the ones that are right over the old goldens (dropping ".actual").
namespace gltest {

// The build names both folders; the environment may override them.
inline std::string fixturePath(const std::string& relative)
{
    const char* root = std::getenv("RIVETFALL_TEST_FIXTURES");
    return std::string(root ? root : RIVETFALL_FIXTURES_DIR) + "/" + relative;
}

inline std::string goldenOutputDirectory()
{
    const char* out = std::getenv("RIVETFALL_GOLDEN_OUTPUT");
    return out ? out : RIVETFALL_GOLDEN_OUTPUT_DIR;
}

/// A bitmap of four coloured squares (red, green, blue, white from top left), `side` pixels
/// square.
inline platform::display::BitmapData checkerBitmap(int side = 16)
{
    const int half = side / 2;
    platform::display::BitmapData b(side, side);
    b.fillRect(0, 0, half, half, 0xFFE02020);
    b.fillRect(half, 0, side - half, half, 0xFF20C040);
    b.fillRect(0, half, half, side - half, 0xFF3050F0);
    b.fillRect(half, half, side - half, side - half, 0xFFF0F0F0);
    return b;
}

/// Fills a quad's corners for the rectangle (x, y, w, h) with texture coordinates u0..u1,
/// v0..v1 and one premultiplied multiplier; the quad samples the texture of its state.
inline void fillRect(platform::display::QuadVertex* v, float x, float y, float w, float h,
                     const float (&multiplier)[4] = {1, 1, 1, 1}, float u0 = 0, float v0 = 0, float u1 = 1,
                     float v1 = 1)
{
    const float xs[4] = {x, x + w, x, x + w};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].u = us[i];
        v[i].v = vs[i];
        v[i].setMultiplier(multiplier[0], multiplier[1], multiplier[2], multiplier[3]);
        v[i].textured = 0xFF;
    }
}

/// Largest channel difference between two 0xAARRGGBB colours.
inline int colorDistance(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        worst = d > worst ? d : worst;
    }
    return worst;
}

} // namespace gltest
