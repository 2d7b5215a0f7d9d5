/*
 * Checks textures by drawing them over a 32 x 32 GL surface and reading the pixels back. The
 * fixture gives each test its own context and renderer, and its draw() runs one whole frame with a
 * single quad and captures the result. The tests cover size and scale, pixel formats,
 * premultiplied alpha, wrapping and mipmaps, and then what becomes of a texture when its context
 * is lost or destroyed. Expected colours are exact except for the mipmap average, which has a
 * small tolerance.
 */
#include "platform/display/GLTexture.hpp"

#include <array>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/GLContext.hpp"
#include "platform/display/GLRenderer.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using gltest::colorDistance;
using gltest::fillRect;

namespace {

class GLTextureTest : public testing::Test {
protected:
    GLTextureTest() : context({32, 32}), renderer(context) {}

    /// Draws the texture over the whole surface with those texture coordinates and reads it back.
    BitmapData draw(const GLTexture& texture, TextureSmoothing smoothing = TextureSmoothing::None, float u1 = 1,
                    float v1 = 1)
    {
        // The capture comes after endFrame, so the quad added in between has been drawn by the
        // time the surface is read.
        renderer.beginFrame(32, 32, {0, 0, 32, 32});
        renderer.clear(0x000000);
        // With u1 and v1 at 2 the surface spans two texture widths and heights, so whatever the
        // wrap mode does past 1 fills the right and lower halves.
        fillRect(renderer.addQuad({&texture, smoothing}), 0, 0, 32, 32, {1, 1, 1, 1}, 0, 0, u1, v1);
        renderer.endFrame();
        return Screenshot::capture(context);
    }

    // Red and green above blue and white. Drawn over the 32 x 32 surface with coordinates 0 to 1,
    // each texel covers 16 x 16 pixels.
    static BitmapData quarters()
    {
        BitmapData b(2, 2);
        b.setPixel(0, 0, 0xFFFF0000);
        b.setPixel(1, 0, 0xFF00FF00);
        b.setPixel(0, 1, 0xFF0000FF);
        b.setPixel(1, 1, 0xFFFFFFFF);
        return b;
    }

    // Declared before the renderer, which is built from it: members are constructed in this order
    // and destroyed in reverse, so the context outlives the renderer.
    GLContext context;
    GLRenderer renderer;
};

} // namespace

TEST_F(GLTextureTest, SizeInPointsFollowsTheScaleFactor)
{
    // 64 x 32 pixels at scale 2 measure 32 x 16 points, while the pixel and native widths stay 64.
    auto texture = GLTexture::fromBitmap(context, BitmapData(64, 32), {.scale = 2});
    EXPECT_EQ(texture->pixelWidth(), 64);
    EXPECT_DOUBLE_EQ(texture->width(), 32);
    EXPECT_DOUBLE_EQ(texture->height(), 16);
    EXPECT_DOUBLE_EQ(texture->nativeWidth(), 64);
    EXPECT_TRUE(texture->premultipliedAlpha());
    // An upload must match the texture's pixel size; 2 x 2 into 64 x 32 throws.
    EXPECT_THAT([&] { texture->uploadBitmap(BitmapData(2, 2)); },
                testing::ThrowsMessage<platform::runtime::Error>(testing::StrEq("Bitmap size does not match the texture")));
}

TEST_F(GLTextureTest, SixteenBitFormatKeepsFourBitsPerChannel)
{
    BitmapData bitmap(1, 1, 0xFF123456);
    const BitmapData full = draw(*GLTexture::fromBitmap(context, bitmap));
    const BitmapData packed = draw(*GLTexture::fromBitmap(context, bitmap, {.format = TextureFormat::BgraPacked4444}));
    EXPECT_EQ(full.getPixel(5, 5), 0xFF123456u);
    // 0x12 is 18, and 18 * 15 / 255 is about 1.06, so step 1, read back as 0x11. In the same way
    // 0x34 gives step 3 and 0x56 step 5.
    EXPECT_EQ(packed.getPixel(5, 5), 0xFF113355u); // each channel to the nearest of 16 steps
}

TEST_F(GLTextureTest, EveryAlphaPremultipliesEachChannelToTheNearestStep)
{
    // 16x16 texels, one alpha each from 0 to 255, drawn 2x2 each over black: what shows is the
    // premultiplied colour itself.
    BitmapData bitmap(16, 16);
    // Red stays at 255 so that its product is the alpha itself, green jumps about and blue falls
    // as alpha rises. Alpha 128 gives 255, 128, 127.
    const auto channels = [](int a) {
        return std::array<std::uint32_t, 3>{255u, static_cast<std::uint32_t>(a * 37 % 256), static_cast<std::uint32_t>(255 - a)};
    };
    for (int a = 0; a < 256; ++a) {
        const auto c = channels(a);
        bitmap.setPixel(a % 16, a / 16, static_cast<std::uint32_t>(a) << 24 | c[0] << 16 | c[1] << 8 | c[2]);
    }
    const BitmapData shown = draw(*GLTexture::fromBitmap(context, bitmap));
    for (int a = 0; a < 256; ++a) {
        const auto c = channels(a);
        // Adding 127 before the division by 255 rounds to the nearest step. For alpha 128, 127 *
        // 128 is 16256, and 16383 / 255 gives 64, where the exact value is 63.75.
        const auto times = [a](std::uint32_t v) { return (v * static_cast<std::uint32_t>(a) + 127) / 255; };
        const std::uint32_t expected = 0xFF000000u | times(c[0]) << 16 | times(c[1]) << 8 | times(c[2]);
        // Alpha 200 sits at texel (8, 12) and is read at pixel (16, 24). The surface's own alpha
        // is masked out of the comparison.
        ASSERT_EQ(shown.getPixel(a % 16 * 2, a / 16 * 2) | 0xFF000000u, expected) << "alpha " << a;
    }
}

TEST_F(GLTextureTest, RepeatTilesTheTextureAndClampStretchesItsEdge)
{
    auto texture = GLTexture::fromBitmap(context, quarters());
    // Coordinates run to 2, so a texture width is 16 pixels. Pixel 4 samples at about 0.28, the
    // left texel; pixel 28 at about 1.78, past the edge.
    BitmapData clamped = draw(*texture, TextureSmoothing::None, 2, 2);
    EXPECT_EQ(clamped.getPixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(clamped.getPixel(28, 4), 0xFF00FF00u); // beyond 1: the edge column
    EXPECT_EQ(clamped.getPixel(28, 28), 0xFFFFFFFFu);

    // The wrap mode is changed on a texture that has already been drawn and must take effect in
    // the next draw. Pixel 20 samples at about 1.28, which wraps to 0.28 and is red again.
    texture->setRepeat(true);
    EXPECT_TRUE(texture->repeat());
    BitmapData tiled = draw(*texture, TextureSmoothing::None, 2, 2);
    EXPECT_EQ(tiled.getPixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(tiled.getPixel(20, 4), 0xFFFF0000u); // the second tile starts again
    EXPECT_EQ(tiled.getPixel(28, 4), 0xFF00FF00u);
    EXPECT_EQ(tiled.getPixel(20, 20), 0xFFFF0000u);
}

TEST_F(GLTextureTest, MipMapsAverageWhenDrawnSmaller)
{
    // A fine black and white checkerboard drawn at 1/16 of its size.
    BitmapData checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
    // Half the texels are black and half white, so the average is 127.5, within 3 of 0x80.
    auto withMips = GLTexture::fromBitmap(context, checker, {.mipMapping = true});
    auto without = GLTexture::fromBitmap(context, checker);
    EXPECT_TRUE(withMips->mipMapping());
    EXPECT_FALSE(without->mipMapping());

    renderer.beginFrame(32, 32, {0, 0, 32, 32});
    renderer.clear(0x000000);
    fillRect(renderer.addQuad({withMips.get(), TextureSmoothing::Trilinear}), 0, 0, 4, 4);
    fillRect(renderer.addQuad({without.get(), TextureSmoothing::None}), 8, 0, 4, 4);
    renderer.endFrame();
    const BitmapData shot = Screenshot::capture(context);
    EXPECT_LE(colorDistance(shot.getPixel(1, 1), 0xFF808080), 3);
    const std::uint32_t sampled = shot.getPixel(9, 1);
    // Without mipmaps or smoothing a pixel takes one texel, so it is pure black or pure white;
    // which of the two is left open.
    EXPECT_TRUE(sampled == 0xFF000000u || sampled == 0xFFFFFFFFu) << std::hex << sampled;
}

TEST_F(GLTextureTest, LostContextRefillsTexturesThroughTheirRestoreActions)
{
    auto fromBitmap = GLTexture::fromBitmap(context, quarters());
    auto custom = std::make_shared<GLTexture>(context, 1, 1);
    int customRestores = 0;
    // The action gets the texture to refill and counts its own runs, which the restored handler
    // reads below.
    custom->setRestoreAction([&](GLTexture& t) {
        ++customRestores;
        t.uploadBitmap(BitmapData(1, 1, 0xFF00FFFF));
    });
    auto disposed = GLTexture::fromBitmap(context, quarters());
    // Disposed before the loss, so the restore must not bring it back: its name has to be 0
    // afterwards too.
    disposed->dispose();
    EXPECT_EQ(disposed->glName(), 0u);
    EXPECT_DOUBLE_EQ(disposed->width(), 2); // still answers its size

    const BitmapData before = draw(*fromBitmap);
    std::vector<std::string> order;
    // Records how many custom restores had run when the handler was called. "restored:1" therefore
    // proves that the texture was refilled first.
    const int handler = context.addRestoredHandler([&] {
        order.push_back("restored:" + std::to_string(customRestores));
    });
    context.data()["fonts"] = std::string("kept");

    context.simulateContextLoss();

    EXPECT_EQ(context.generation(), 2u);
    EXPECT_EQ(customRestores, 1);
    EXPECT_EQ(order, std::vector<std::string>{"restored:1"}); // after the textures
    EXPECT_NE(fromBitmap->glName(), 0u);
    EXPECT_EQ(disposed->glName(), 0u);
    EXPECT_EQ(std::any_cast<std::string>(context.data()["fonts"]), "kept");
    // The renderer rebuilt its programs and buffers: the same picture again.
    EXPECT_EQ(draw(*fromBitmap), before);
    EXPECT_EQ(draw(*custom).getPixel(3, 3), 0xFF00FFFFu);

    // With the handler gone a second loss adds nothing to the order, yet the texture's restore
    // action still runs and the count reaches 2.
    context.removeRestoredHandler(handler);
    context.simulateContextLoss();
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(customRestores, 2);
}

TEST_F(GLTextureTest, TexturesOutlivingTheirContextStayHarmless)
{
    std::shared_ptr<GLTexture> survivor;
    {
        // The block destroys this context while the texture lives on. From then on the texture
        // reports name 0, and both dispose and destruction have to work without a context.
        GLContext other({8, 8});
        survivor = GLTexture::fromBitmap(other, BitmapData(2, 2));
    }
    EXPECT_EQ(survivor->glName(), 0u);
    survivor->dispose();
    survivor.reset();
    // Another context was created and destroyed in between, so the fixture's context is made
    // current before it draws.
    context.makeCurrent();
    EXPECT_EQ(draw(*GLTexture::fromBitmap(context, quarters())).getPixel(2, 2), 0xFFFF0000u);
}
