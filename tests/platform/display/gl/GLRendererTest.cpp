/*
 * Drives GLRenderer directly, quad by quad, and checks blending, batching, projection and
 * clipping. A frame runs from beginFrame and clear through addQuad, whose returned vertices
 * fillRect fills in, to endFrame; pixels are read after that. Consecutive quads are gathered into
 * a draw call until the state, the clip or the batch limit forces a new one, and drawCount and
 * quadCount add up over the frame until the next one begins. Vertex colours are given
 * premultiplied.
 */
#include "platform/display/GLRenderer.hpp"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <memory>

#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/gl/GLTestSupport.hpp"

using namespace platform::display;
using gltest::colorDistance;
using gltest::fillRect;

namespace {

class GLRendererTest : public testing::Test {
protected:
    GLRendererTest() : context({64, 64}), renderer(context) {}

    void begin(std::uint32_t background = 0x000000)
    {
        // Stage, viewport and surface have the same size here, so stage coordinates are pixel
        // coordinates in tests that start this way.
        renderer.beginFrame(64, 64, {0, 0, 64, 64});
        renderer.clear(background);
    }
    std::uint32_t pixel(int x, int y) { return Screenshot::capture(context, x, y, 1, 1).getPixel(0, 0); }

    // Must stay ahead of the renderer, which is built on it: members are constructed in this order
    // and destroyed in reverse.
    GLContext context;
    GLRenderer renderer;
};

} // namespace

TEST_F(GLRendererTest, PremultipliedColoursWithTheOffsetScaledByTheTexelsAlpha)
{
    // Opaque red, half-transparent green, transparent, white: drawn 2x2 with nearest sampling.
    BitmapData bitmap(2, 2);
    bitmap.setPixel(0, 0, 0xFFFF0000);
    bitmap.setPixel(1, 0, 0x8000FF00);
    bitmap.setPixel(0, 1, 0x00000000);
    bitmap.setPixel(1, 1, 0xFFFFFFFF);
    auto texture = GLTexture::fromBitmap(context, bitmap);

    begin(0x336699);
    // The blue offset 0.2 is 51 of 255, or 0x33. Without smoothing each texel fills a flat 32 by
    // 32 block, so the probes at 16 and 48 hit the block centres.
    GLRenderState state{texture.get(), TextureSmoothing::None, BlendMode::Normal, {0, 0, 0.2f, 0}};
    fillRect(renderer.addQuad(state), 0, 0, 64, 64, {1, 1, 1, 1});
    renderer.endFrame();

    EXPECT_LE(colorDistance(pixel(16, 16), 0xFFFF0033), 1); // red, blue offset added
    // The offset is multiplied by the texel's alpha of 0, so it adds nothing and the background
    // shows through.
    EXPECT_LE(colorDistance(pixel(16, 48), 0xFF336699), 1); // transparent texel stays transparent
    EXPECT_LE(colorDistance(pixel(48, 48), 0xFFFFFFFF), 1); // white saturates
    // Green at alpha 128/255 with offset 0.2 * alpha, over the background.
    const double a = 128 / 255.0;
    const auto expect = [&](double src, double dst) { return static_cast<int>(std::lround((src + dst * (1 - a)) * 255)); };
    // Red 51 * 0.498 is 25, green 128 + 51 is 179 and blue 25.6 + 76.2 is 102, so the pixel should
    // be about 0xFF19B366.
    const std::uint32_t green = 0xFF000000 | std::uint32_t(expect(0, 0x33 / 255.0)) << 16 |
                                std::uint32_t(expect(a, 0x66 / 255.0)) << 8 | std::uint32_t(expect(0.2 * a, 0x99 / 255.0));
    EXPECT_LE(colorDistance(pixel(48, 16), green), 2);
}

TEST_F(GLRendererTest, ColourMultiplierTintsAndAlphaBlends)
{
    begin(0x000000);
    const GLRenderState plain{};
    GLRenderState redOffset{};
    redOffset.offset = {0.5f, 0, 0, 0};
    // Half-transparent orange: premultiplied (1 * 0.5, 0.5 * 0.5, 0, 0.5).
    fillRect(renderer.addQuad(plain), 0, 0, 32, 64, {0.5f, 0.25f, 0, 0.5f});
    // Opaque blue without a texture: the offset of 0.5 must reach untextured quads too, giving
    // 0xFF8000FF.
    fillRect(renderer.addQuad(redOffset), 32, 0, 32, 64, {0, 0, 1, 1});
    renderer.endFrame();
    EXPECT_LE(colorDistance(pixel(10, 10), 0xFF804000), 1);
    EXPECT_LE(colorDistance(pixel(50, 10), 0xFF8000FF), 1);
}

TEST_F(GLRendererTest, ConsecutiveQuadsOfOneStateShareADrawCall)
{
    // No image is uploaded, since these cases look at the counters and not at pixels.
    auto a = std::make_shared<GLTexture>(context, 4, 4);
    auto b = std::make_shared<GLTexture>(context, 4, 4);
    struct Case {
        const char* name;
        std::vector<GLRenderState> quads;
        int draws;
    };
    const GLRenderState onA{a.get()}, onB{b.get()};
    GLRenderState onANearest = onA, onAAdd = onA, onATinted = onA;
    onANearest.smoothing = TextureSmoothing::None;
    onAAdd.blendMode = BlendMode::Add;
    onATinted.offset = {0.1f, 0, 0, 0};
    // An untextured quad does not end a run. It joins textured neighbours even when it comes
    // first, and between A and B it belongs to one of their calls, so that case makes 2 and not 3.
    const std::vector<Case> cases = {
        {"one texture", std::vector<GLRenderState>(100, onA), 1},
        {"alternating textures", {onA, onB, onA, onB}, 4},
        {"runs of textures", {onA, onA, onB, onB, onB, onA}, 3},
        {"smoothing", {onA, onANearest, onA}, 3},
        {"blend mode", {onA, onAAdd, onAAdd}, 2},
        {"colour offset", {onA, onATinted, onATinted, onA}, 3},
        {"untextured quads within a texture's run", {GLRenderState{}, onA, GLRenderState{}, onA}, 1},
        {"untextured quads between textures", {onA, GLRenderState{}, onB}, 2},
    };
    for (const Case& c : cases) {
        begin();
        for (const auto& state : c.quads)
            fillRect(renderer.addQuad(state), 0, 0, 1, 1);
        renderer.endFrame();
        EXPECT_EQ(renderer.drawCount(), c.draws) << c.name;
        EXPECT_EQ(renderer.quadCount(), static_cast<int>(c.quads.size())) << c.name;
    }

    // One quad more than a batch holds, all in one state, so the limit alone causes the second
    // call. It is already counted before endFrame, which must not count it again.
    begin();
    for (int i = 0; i < GLRenderer::MAX_QUADS_PER_BATCH + 1; ++i)
        fillRect(renderer.addQuad(onA), 0, 0, 1, 1);
    EXPECT_EQ(renderer.drawCount(), 2);
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCount(), 2);
    EXPECT_EQ(renderer.quadCount(), GLRenderer::MAX_QUADS_PER_BATCH + 1);
    // The counters start again with the frame.
    begin();
    EXPECT_EQ(renderer.drawCount(), 0);
}

TEST_F(GLRendererTest, DrawCallsPastTheEndOfTheVertexBufferStartAgainAtItsBeginning)
{
    begin();
    // A full draw call, whose first 32 x 64 quads paint the left half pixel by pixel.
    const GLRenderState plain{};
    for (int i = 0; i < GLRenderer::MAX_QUADS_PER_BATCH; ++i) {
        // The first 2048 quads are one pixel each, in 64 rows of 32; quad 2047 lands on (31, 63).
        // The rest have no area and serve to fill the buffer.
        const float side = i < 32 * 64 ? 1.0f : 0.0f;
        fillRect(renderer.addQuad(plain), static_cast<float>(i % 32), static_cast<float>(i / 32 % 64), side, side,
                 {1, 0, 0, 1});
    }
    GLRenderState added = plain;
    // The change of blend mode, and the change back below, force two more calls after the full
    // one, 3 in all. Blue added to black stays plain blue.
    added.blendMode = BlendMode::Add;
    fillRect(renderer.addQuad(added), 32, 0, 32, 64, {0, 0, 1, 1});
    fillRect(renderer.addQuad(plain), 32, 32, 32, 32, {0, 1, 0, 1});
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCount(), 3);
    // The red half comes from the first call and must survive the later ones, which reuse the
    // start of the vertex buffer.
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(31, 63), 0xFFFF0000u);
    EXPECT_EQ(pixel(40, 10), 0xFF0000FFu);
    EXPECT_EQ(pixel(40, 40), 0xFF00FF00u);
}

TEST_F(GLRendererTest, ProjectsTheStageOntoTheViewPort)
{
    // A 32x32 stage shown in the right half of the surface, stretched to 32x64.
    renderer.beginFrame(32, 32, {32, 0, 32, 64});
    renderer.clear(0x000000);
    // 16 stage units become 16 pixels across and 32 down, so the quad covers x 32 to 47 and y 0 to
    // 31. The probes below lie inside it, below it and left of the viewport.
    fillRect(renderer.addQuad({}), 0, 0, 16, 16, {1, 0, 0, 1});
    renderer.endFrame();
    EXPECT_EQ(pixel(40, 20), 0xFFFF0000u);
    EXPECT_EQ(pixel(40, 40), 0xFF000000u);
    EXPECT_EQ(pixel(10, 10), 0xFF000000u);
}

TEST_F(GLRendererTest, ClipsByScissorAndByStencilWhenRotated)
{
    begin();
    // Corners go top left, top right, bottom left, bottom right, row by row and not around the
    // edge. The diamond keeps the same order for its turned corners.
    const Point box[4] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};
    renderer.pushClip(box);
    fillRect(renderer.addQuad({}), 0, 0, 64, 64, {1, 0, 0, 1});
    // A diamond inside the box: its corners are outside, its centre inside.
    const Point diamond[4] = {{24, 0}, {48, 24}, {0, 24}, {24, 48}};
    // Clips nest: what is drawn now must lie inside the box and the diamond. The probe at (44, 24)
    // shows that the box still counts.
    renderer.pushClip(diamond);
    EXPECT_EQ(renderer.clipDepth(), 2u);
    fillRect(renderer.addQuad({}), 0, 0, 64, 64, {0, 0, 1, 1});
    renderer.popClip();
    renderer.popClip();
    fillRect(renderer.addQuad({}), 56, 56, 8, 8, {0, 1, 0, 1});
    renderer.endFrame();

    EXPECT_EQ(pixel(4, 4), 0xFF000000u);   // outside everything
    EXPECT_EQ(pixel(10, 10), 0xFFFF0000u); // inside the box, outside the diamond
    EXPECT_EQ(pixel(24, 24), 0xFF0000FFu); // inside both
    EXPECT_EQ(pixel(44, 24), 0xFF000000u); // inside the diamond, outside the box
    EXPECT_EQ(pixel(60, 60), 0xFF00FF00u); // clips lifted again
}

TEST_F(GLRendererTest, TheWindowHasNoStencilBufferAndOnlyAFrameWithATurnedClipDrawsOffscreen)
{
    // Starts at -1 so that a query that writes nothing cannot pass for 0 bits.
    GLint stencilBits = -1;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(stencilBits, 0) << "the rasteriser's rectangle path needs a surface without one";

    begin(0x000040);
    fillRect(renderer.addQuad({}), 0, 0, 16, 64, {1, 0, 0, 1});
    const Point box[4] = {{8, 8}, {56, 8}, {8, 56}, {56, 56}};
    renderer.pushClip(box);
    EXPECT_FALSE(renderer.drawsOffscreen()) << "a scissor needs no stencil";
    const Point diamond[4] = {{32, 8}, {56, 32}, {8, 32}, {32, 56}};
    // The switch comes in the middle of a frame, after the red strip was added. The strip must
    // still be in the finished picture, which the probe at (4, 60) checks.
    renderer.pushClip(diamond);
    EXPECT_TRUE(renderer.drawsOffscreen());
    fillRect(renderer.addQuad({}), 0, 0, 64, 64, {0, 1, 0, 1});
    renderer.popClip();
    renderer.popClip();
    fillRect(renderer.addQuad({}), 56, 0, 8, 8, {1, 1, 1, 1});
    renderer.endFrame();
    // Ending the frame leaves offscreen drawing, and the picture must then be readable from the
    // window as usual.
    EXPECT_FALSE(renderer.drawsOffscreen());

    EXPECT_EQ(pixel(4, 60), 0xFFFF0000u) << "drawn before the turned clip";
    EXPECT_EQ(pixel(32, 32), 0xFF00FF00u) << "inside the turned clip";
    // 18.5 across and 19.5 up from the centre add up to 38, more than the diamond's reach of 24.
    EXPECT_EQ(pixel(50, 12), 0xFF000040u) << "inside the box, outside the turned clip";
    EXPECT_EQ(pixel(60, 4), 0xFFFFFFFFu) << "drawn after it";

    // The next frame draws in the window again.
    begin(0x000000);
    fillRect(renderer.addQuad({}), 0, 0, 64, 64, {0, 0, 1, 1});
    renderer.endFrame();
    EXPECT_FALSE(renderer.drawsOffscreen());
    EXPECT_EQ(pixel(32, 32), 0xFF0000FFu);
}

TEST_F(GLRendererTest, BaseClipRectCombinesWithPushedClips)
{
    begin();
    // Limits drawing to x 0 to 32. With the pushed box from 16 to 64 the strip from 16 to 32
    // remains: 24 is white, while 8 and 40 stay black.
    renderer.setClipRect(Rectangle{0, 0, 32, 64});
    const Point box[4] = {{16, 0}, {64, 0}, {16, 64}, {64, 64}};
    renderer.pushClip(box);
    fillRect(renderer.addQuad({}), 0, 0, 64, 64, {1, 1, 1, 1});
    renderer.popClip();
    // Lifted before endFrame. The quad must keep the clip it was added under.
    renderer.setClipRect(std::nullopt);
    renderer.endFrame();
    EXPECT_EQ(pixel(8, 8), 0xFF000000u);
    EXPECT_EQ(pixel(24, 8), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(40, 8), 0xFF000000u);
}
