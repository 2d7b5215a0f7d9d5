/*
 * Checks what a tree of display objects becomes, in pixels and in draw calls, when GLRenderSupport
 * draws it. A test fills the stage, lets the framework draw a frame and reads the surface back,
 * then compares it with a golden image, another frame or colours worked out by hand; the counters
 * are read from the renderer afterwards and describe the latest frame. Most sprites come from a
 * small atlas painted in code, so that they share one texture. Textures belong to the current
 * context, so a test that needs another surface size has to call open() before it creates them.
 */
#include "platform/display/GLRenderSupport.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MiniBitmapFont.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/display/gl/GLTestSupport.hpp"

using namespace platform::display;

namespace {

/// A 36x36 atlas image drawn by code: a red disc, a green ring, a white-to-magenta gradient
/// and a blue square with a transparent margin (trimmed in the description), 4 pixels apart
/// so that scaled, smoothed sprites take nothing from their neighbours.
BitmapData atlasBitmap()
{
    // 36 is two cells of 16 with a gap of 4. Pixels not painted below have to stay transparent, as
    // they form the gaps and margins.
    BitmapData b(36, 36);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // 7.5 is the middle of the pixel indices 0 to 15, which makes the shapes symmetrical
            // within their cell.
            const double d = std::hypot(x - 7.5, y - 7.5);
            if (d < 7)
                b.setPixel(x, y, 0xFFE02020);
            else if (d < 8)
                b.setPixel(x, y, 0x80E02020); // soft edge
            // The same distance serves the ring, 20 pixels to the right; the lower bound of 4
            // leaves its hole.
            if (d > 4 && d < 7)
                b.setPixel(20 + x, y, 0xFF20C040);
            // Only green changes: 255 in row 0 gives white, and 255 - 15 * 8 = 135 in row 15 gives
            // 0xFF87FF. The subtraction stays positive over the 16 rows, so nothing spills into
            // the neighbouring bytes.
            b.setPixel(x, 20 + y, 0xFF000000 | static_cast<std::uint32_t>(0xFF - y * 8) << 8 | 0xFF0000 | 0xFF);
        }
    b.fillRect(22, 22, 12, 12, 0xFF3050F0);
    return b;
}

// The rectangles must match what atlasBitmap paints. The square lists just its 12 painted pixels;
// the frame of 16 with offset -2 puts the 2 pixel margin back around them.
const char* kAtlasXml = R"(<TextureAtlas imagePath="test_atlas.png">
  <SubTexture name="disc" x="0" y="0" width="16" height="16"/>
  <SubTexture name="ring" x="20" y="0" width="16" height="16"/>
  <SubTexture name="gradient" x="0" y="20" width="16" height="16"/>
  <SubTexture name="square" x="22" y="22" width="12" height="12" frameX="-2" frameY="-2" frameWidth="16" frameHeight="16"/>
</TextureAtlas>)";

/// A stage drawn by the GL renderer through the framework's tree walk.
class GLRenderSupportTest : public testing::Test {
protected:
    void SetUp() override { open(64, 64); }

    // Replaces the context, renderer and framework, leaving an empty stage. The old framework goes
    // first because its renderer was built on the old context. Anything obtained earlier from
    // stage() or support is gone afterwards.
    void open(int width, int height)
    {
        framework.reset();
        context = std::make_unique<GLContext>(GLContextOptions{width, height});
        auto renderer = std::make_unique<GLRenderSupport>(*context);
        // Taken before the move hands ownership to the framework; renderer is empty after that.
        support = renderer.get();
        framework = std::make_unique<Framework>(nullptr, width, height, std::move(renderer));
        stage()->setColor(0x203040);
    }

    Stage* stage() { return framework->stage().get(); }

    /// The framework's frame, read back before it is shown.
    BitmapData renderFrame()
    {
        framework->drawFrame();
        return Screenshot::capture(*context);
    }

    void expectGolden(const std::string& name, const BitmapData& image)
    {
        const auto result = GoldenImage::compareWithFile(image, gltest::fixturePath("golden/" + name + ".png"),
                                                         gltest::goldenOutputDirectory(), 2, 0);
        EXPECT_TRUE(result.matches) << name << ": " << result.message;
    }

    // Sprites of one call share a texture, and the draw call counts depend on that. A second call
    // uploads a second texture, which would split the batches.
    std::shared_ptr<TextureAtlas> makeAtlas()
    {
        return std::make_shared<TextureAtlas>(GLTexture::fromBitmap(*context, atlasBitmap()), kAtlasXml);
    }

    std::unique_ptr<GLContext> context;
    std::unique_ptr<Framework> framework; // after the context: it goes first
    GLRenderSupport* support = nullptr;   // owned by the framework
};

std::shared_ptr<Image> imageAt(const std::shared_ptr<Texture>& texture, double x, double y)
{
    auto image = std::make_shared<Image>(texture);
    image->setX(x);
    image->setY(y);
    return image;
}

} // namespace

TEST_F(GLRenderSupportTest, TintedAndOffsetQuadsMatchTheirGoldenImage)
{
    auto atlas = makeAtlas();
    stage()->addChild(std::make_shared<Quad>(24, 24, 0xFF0000));
    stage()->getChildAt(0)->setX(4);
    stage()->getChildAt(0)->setY(4);
    auto corners = std::make_shared<Quad>(24, 24);
    corners->setVertexColor(0, 0xFF0000);
    corners->setVertexColor(1, 0x00FF00);
    corners->setVertexColor(2, 0x0000FF);
    // Corner 3 keeps the colour the quad was made with and changes only in alpha, so the blend
    // shows colour and alpha interpolated together.
    corners->setVertexAlpha(3, 0.25);
    corners->setX(36);
    corners->setY(4);
    stage()->addChild(corners);
    auto tinted = imageAt(atlas->getTexture("disc"), 4, 36);
    tinted->setScaleX(1.5);
    tinted->setScaleY(1.5);
    // The multiplier works per channel: 0xE02020 becomes about 0x382008, as 224 * 64 / 255 is 56,
    // green is kept and 32 * 64 / 255 is 8.
    tinted->setColorMultiplier(0xFF40FF40); // red dimmed to brown
    stage()->addChild(tinted);
    auto offset = imageAt(atlas->getTexture("ring"), 36, 36);
    offset->setScaleX(1.5);
    offset->setScaleY(1.5);
    offset->setAlpha(0.75);
    offset->setColorOffset(0x00C00000); // red added only where the ring is
    stage()->addChild(offset);

    expectGolden("gl_tinted_quads", renderFrame());
}

TEST_F(GLRenderSupportTest, AtlasSpritesMatchTheirGoldenImage)
{
    auto atlas = makeAtlas();
    const char* names[] = {"disc", "ring", "gradient", "square"};
    // Column i % 2 and row i / 2 put the four sprites at (8, 8), (40, 8), (8, 40) and (40, 40).
    for (int i = 0; i < 4; ++i)
        stage()->addChild(imageAt(atlas->getTexture(names[i]), 8 + (i % 2) * 32, 8 + (i / 2) * 32));
    // The trimmed square is drawn 2 in from where its untrimmed image would start.
    auto big = imageAt(atlas->getTexture("square"), 20, 20);
    // The margin is scaled with the sprite: 2 pixels become 3 across and 1 down, so the visible
    // part starts at (23, 21) and measures 18 by 6.
    big->setScaleX(1.5);
    big->setScaleY(0.5);
    big->setSmoothing(TextureSmoothing::None);
    stage()->addChild(big);

    expectGolden("gl_atlas_sprites", renderFrame());
}

TEST_F(GLRenderSupportTest, RotatedAndClippedChildrenMatchTheirGoldenImage)
{
    auto atlas = makeAtlas();
    auto clipped = std::make_shared<DisplayObjectContainer>();
    clipped->setClipRect(Rectangle{8, 8, 40, 28});
    auto rotated = std::make_shared<Quad>(40, 40, 0xF0C020);
    // The pivot is the quad's middle, which lands on (28, 22), the middle of the clip. Turned by
    // 30 degrees it reaches about 27 pixels each way, past all four sides of the clip.
    rotated->setPivotX(20);
    rotated->setPivotY(20);
    rotated->setX(28);
    rotated->setY(22);
    rotated->setRotation(std::numbers::pi / 6);
    clipped->addChild(rotated);
    // Spans 36 to 52 and 24 to 40, so the clip, which ends at x 48 and y 36, cuts it on the right
    // and below.
    clipped->addChild(imageAt(atlas->getTexture("disc"), 36, 24));
    stage()->addChild(clipped);

    // A rotated container with a child outside the clip of its sibling.
    auto turned = std::make_shared<DisplayObjectContainer>();
    turned->setX(16);
    turned->setY(40);
    // A negative angle turns the local x axis up to the right: the quad's corner (20, 0) lands
    // near (30, 26), inside the sibling's clip area, and must be drawn there uncut.
    turned->setRotation(-std::numbers::pi / 4);
    turned->addChild(imageAt(atlas->getTexture("gradient"), 0, 0));
    turned->addChild(std::make_shared<Quad>(20, 4, 0x40A0FF));
    stage()->addChild(turned);

    expectGolden("gl_rotated_clipped", renderFrame());
}

TEST_F(GLRenderSupportTest, BitmapTextInEachAlignmentMatchesItsGoldenImage)
{
    // Throws away the 64 by 64 surface of SetUp, so it has to come before the font texture is
    // made.
    open(96, 64);
    auto font = MiniBitmapFont::create(GLTexture::fromBitmap(*context, MiniBitmapFont::bitmap()));
    const char* hAligns[] = {"left", "center", "right"};
    const char* vAligns[] = {"top", "center", "bottom"};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Boxes of 28 by 18 in steps of 32 by 21: the last one ends at (94, 62), just inside
            // the 96 by 64 surface.
            const double x = 2 + col * 32, y = 2 + row * 21;
            auto box = std::make_shared<Quad>(28, 18, 0x405060);
            box->setX(x);
            box->setY(y);
            stage()->addChild(box);
            auto text = std::make_shared<QuadBatch>();
            // The text is laid out in an area as large as the box behind it, so the golden image
            // shows each alignment against the box's edges.
            font->fillQuadBatch(*text, 28, 18, row == 1 ? "AB 12" : "HI", BitmapFont::NATIVE_SIZE,
                                0xFFE070, hAligns[col], vAligns[row]);
            text->setX(x);
            text->setY(y);
            stage()->addChild(text);
        }
    expectGolden("gl_bitmap_text", renderFrame());
}

TEST_F(GLRenderSupportTest, DifferentlyTintedSpritesOfOneAtlasTakeOneDrawCall)
{
    auto atlas = makeAtlas();
    for (int i = 0; i < 50; ++i) {
        auto sprite = imageAt(atlas->getTexture(i % 2 ? "disc" : "ring"), i % 48, i / 2);
        sprite->setColor(0x102030 * static_cast<std::uint32_t>(i % 7));
        // The largest product, 0x030507 * 49 = 9696855, stays below 0x1000000, so the alpha byte
        // remains 0xFF.
        sprite->setColorMultiplier(0xFF000000 | static_cast<std::uint32_t>(0x030507 * i));
        stage()->addChild(sprite);
    }
    // The picture is not needed here; the frame is drawn for its counters.
    renderFrame();
    EXPECT_EQ(support->quadCount(), 50);
    EXPECT_EQ(support->glDrawCount(), 1);

    // A solid quad joins the atlas's draw call; another texture, a blend mode or a colour
    // offset do start a new one.
    stage()->addChild(std::make_shared<Quad>(4, 4));
    // The order matters: each object from here on differs in state from the one before it, so none
    // can join its predecessor's draw call.
    stage()->addChild(imageAt(GLTexture::fromBitmap(*context, BitmapData(4, 4, 0xFFFFFFFF)), 0, 0));
    auto added = imageAt(atlas->getTexture("disc"), 0, 0);
    added->setBlendMode(BlendMode::Add);
    stage()->addChild(added);
    auto offset = imageAt(atlas->getTexture("disc"), 0, 0);
    offset->setColorOffset(0x00100000);
    stage()->addChild(offset);
    renderFrame();
    // The 50 sprites with the solid quad, the other texture, the added sprite and the offset one
    // make 4.
    EXPECT_EQ(support->glDrawCount(), 4);
}

TEST_F(GLRenderSupportTest, SolidQuadsAmongTheImagesOfTheirAtlasKeepTheirOwnColours)
{
    auto atlas = makeAtlas();
    const auto quadAt = [](std::uint32_t color, double x, double y) {
        auto quad = std::make_shared<Quad>(8, 8, color);
        quad->setX(x);
        quad->setY(y);
        return quad;
    };
    stage()->addChild(imageAt(atlas->getTexture("disc"), 0, 0));
    stage()->addChild(quadAt(0x40A0FF, 20, 0));
    stage()->addChild(imageAt(atlas->getTexture("square"), 30, 0));
    // An untextured quad after textured ones: if it took texels of the atlas, the pixel checked at
    // (54, 4) would not come out as plain white at half strength.
    auto half = quadAt(0xFFFFFF, 50, 0);
    half->setAlpha(0.5);
    stage()->addChild(half);
    // With a colour offset: a draw call of its own, the solid quad still among the images.
    auto offset = std::make_shared<DisplayObjectContainer>();
    offset->setY(32);
    offset->setColorOffset(0x00400000);
    offset->addChild(quadAt(0x2040A0, 0, 0));
    offset->addChild(imageAt(atlas->getTexture("disc"), 16, 0));
    stage()->addChild(offset);

    const BitmapData frame = renderFrame();
    // Four objects without an offset and two with the same offset. The offset set on the container
    // reaches both children, so they still share a call.
    EXPECT_EQ(support->glDrawCount(), 2);
    EXPECT_LE(gltest::colorDistance(frame.getPixel(24, 4), 0xFF40A0FF), 1);
    EXPECT_LE(gltest::colorDistance(frame.getPixel(7, 7), 0xFFE02020), 1);
    // The square's frame starts at x 30, so its painted part covers 32 to 43 and 2 to 13.
    EXPECT_LE(gltest::colorDistance(frame.getPixel(40, 8), 0xFF3050F0), 1);
    // Per channel about half of 255 plus half of the background: (255 + 32) / 2 is 143.5, or 0x90,
    // and likewise 0x98 and 0xA0.
    EXPECT_LE(gltest::colorDistance(frame.getPixel(54, 4), 0xFF9098A0), 1); // white at half over 0x203040
    // 0x2040A0 with 0x40 added to red.
    EXPECT_LE(gltest::colorDistance(frame.getPixel(4, 36), 0xFF6040A0), 1);
    // The disc's red saturates, as 0xE0 + 0x40 exceeds 0xFF. The pixel lies (7, 7) into the disc
    // at (16, 32).
    EXPECT_LE(gltest::colorDistance(frame.getPixel(23, 39), 0xFFFF2020), 1);
}

TEST_F(GLRenderSupportTest, ColourOffsetsOfNestedObjectsAddUpBeyondOneOnHalfTransparentTexels)
{
    auto outer = std::make_shared<DisplayObjectContainer>();
    outer->setColorOffset(0x00800000);
    auto inner = std::make_shared<DisplayObjectContainer>();
    inner->setColorOffset(0x00FF0000); // red offset 1 + 128/255 in all
    auto image = imageAt(GLTexture::fromBitmap(*context, BitmapData(4, 4, 0x80000000)), 0, 0);
    // Enlarged to 16 by 16, so the pixel checked at (8, 8) lies well away from the edges.
    image->setScaleX(4);
    image->setScaleY(4);
    inner->addChild(image);
    outer->addChild(inner);
    stage()->addChild(outer);

    const BitmapData frame = renderFrame();
    const double a = 128 / 255.0;
    // Takes a premultiplied source and lays it over the background: src + background * (1 - a),
    // rounded to a byte.
    const auto over = [&](double src, int background) {
        return static_cast<std::uint32_t>(std::lround((src + background / 255.0 * (1 - a)) * 255));
    };
    // The offset is scaled by the texel's alpha: 1.502 * 0.502 is about 0.754, and with the
    // background red comes to 208, so the expected colour is 0xFFD01820. Had the sum of the
    // offsets been cut to 1 first, red would be about 144.
    const std::uint32_t expected = 0xFF000000 | over(std::min(1.0, (1 + 128 / 255.0) * a), 0x20) << 16 |
                                   over(0, 0x30) << 8 | over(0, 0x40);
    EXPECT_LE(gltest::colorDistance(frame.getPixel(8, 8), expected), 1);
}

TEST_F(GLRenderSupportTest, DrawsTheSamePictureAfterALostContext)
{
    auto atlas = makeAtlas();
    auto font = MiniBitmapFont::create(GLTexture::fromBitmap(*context, MiniBitmapFont::bitmap()));
    stage()->addChild(imageAt(atlas->getTexture("ring"), 10, 10));
    auto text = std::make_shared<QuadBatch>();
    font->fillQuadBatch(*text, 60, 10, "RESTORED", BitmapFont::NATIVE_SIZE, 0xFFFFFF, "left", "top");
    text->setY(40);
    stage()->addChild(text);
    const BitmapData before = renderFrame();

    // Called on the context itself, not through the framework, after the objects were drawn once.
    // The atlas and font textures made here must get their contents back before the next frame.
    context->simulateContextLoss();

    const BitmapData after = renderFrame();
    EXPECT_TRUE(GoldenImage::compare(after, before, 0).matches);
    // Guards against two equal but empty frames: the picture must differ from a surface of plain
    // stage colour.
    EXPECT_NE(before, BitmapData(64, 64, 0xFF203040));
}

TEST_F(GLRenderSupportTest, TheNullRendererSeesTheSameBatchesForTheSameTree)
{
    auto atlas = makeAtlas();
    stage()->addChild(imageAt(atlas->getTexture("disc"), 0, 0));
    stage()->addChild(imageAt(atlas->getTexture("ring"), 8, 0));
    stage()->addChild(std::make_shared<Quad>(4, 4));
    stage()->addChild(imageAt(atlas->getTexture("square"), 8, 8));
    renderFrame();

    // A second walk over the same, unchanged stage. Both renderers must arrive at the same quads
    // and batches, while glDrawCount is a separate figure that may be lower, since it counts what
    // reached GL.
    NullRenderer null;
    null.nextFrame();
    null.renderObject(*stage(), 1);
    null.present();
    EXPECT_EQ(null.quads(), support->quadCount());
    EXPECT_EQ(null.batches(), support->drawCount());
    EXPECT_EQ(support->glDrawCount(), 1); // the solid quad among the atlas's images
}

TEST_F(GLRenderSupportTest, ARotatedClipMasksItsChildrenToTheTurnedRectangle)
{
    auto atlas = makeAtlas();
    auto turned = std::make_shared<DisplayObjectContainer>();
    turned->setX(32);
    turned->setY(32);
    turned->setRotation(std::numbers::pi / 6);
    // Centred on the container's origin, which sits at (32, 32). The fill added below is larger
    // than the clip on all sides, so the visible edge is the clip's.
    turned->setClipRect(Rectangle{-20, -10, 40, 20});
    auto fill = std::make_shared<Quad>(64, 64, 0x40C080);
    fill->setX(-32);
    fill->setY(-32);
    turned->addChild(fill);
    turned->addChild(imageAt(atlas->getTexture("disc"), -8, -8));
    stage()->addChild(turned);
    // Drawn after the clipped container: not clipped.
    stage()->addChild(imageAt(atlas->getTexture("square"), 44, 44));

    const BitmapData frame = renderFrame();
    expectGolden("gl_rotated_clip", frame);
    // Inside the box around the turned clip but outside the clip itself: the stage colour.
    EXPECT_LE(gltest::colorDistance(frame.getPixel(11, 15), 0xFF203040), 2);
    // Turned back by 30 degrees, this pixel lies 21.5 * 0.87 + 13.5 * 0.5, about 25, along the
    // clip's long axis, past its half width of 20. A clip to the surrounding box alone would let
    // it through.
    EXPECT_LE(gltest::colorDistance(frame.getPixel(53, 45), 0xFF203040), 2);
    // Inside the clip: the fill and the disc.
    EXPECT_LE(gltest::colorDistance(frame.getPixel(45, 37), 0xFF40C080), 2);
    EXPECT_LE(gltest::colorDistance(frame.getPixel(32, 32), 0xFFE02020), 2);
    // The unclipped square after it.
    EXPECT_LE(gltest::colorDistance(frame.getPixel(52, 52), 0xFF3050F0), 2);
}

TEST_F(GLRenderSupportTest, ClippedImagesAreCutToTheClipInTheDrawCallOfTheirAtlas)
{
    auto atlas = makeAtlas();
    auto clipped = std::make_shared<DisplayObjectContainer>();
    auto gradient = imageAt(atlas->getTexture("gradient"), 4, 4);
    gradient->setScaleX(2);
    gradient->setScaleY(2);
    // With scale -1 it extends to the left of x, covering 44 to 60. Cutting it has to work with
    // left and right exchanged.
    auto flipped = imageAt(atlas->getTexture("gradient"), 60, 4);
    flipped->setScaleX(-1);
    flipped->setScaleY(2);
    clipped->addChild(gradient);
    clipped->addChild(flipped);
    stage()->addChild(imageAt(atlas->getTexture("disc"), 0, 44));
    stage()->addChild(clipped);
    stage()->addChild(imageAt(atlas->getTexture("square"), 44, 44));
    // The uncut frame is the reference: the cut must remove rows without moving the gradient in
    // those that remain.
    const BitmapData whole = renderFrame();

    // The edges at 10.5 and 23.5 fall in the middle of pixel rows. Rows 11 to 22 are wholly
    // inside; rows 10 and 23 are left unchecked because they are only half covered.
    clipped->setClipRect(Rectangle{0, 10.5, 64, 13});
    const BitmapData cut = renderFrame();
    EXPECT_EQ(support->glDrawCount(), 1);
    // The first three columns run through the plain gradient, the last two through the mirrored
    // one.
    for (int x : {6, 20, 34, 46, 58}) {
        // Inside the clip each row keeps its colour of the gradient; outside, the stage's.
        for (int y = 11; y < 23; ++y)
            EXPECT_LE(gltest::colorDistance(cut.getPixel(x, y), whole.getPixel(x, y)), 2) << x << "," << y;
        // Both sprites cover rows 4 to 35, so these rows were painted before the clip was set.
        for (int y : {5, 9, 25, 34})
            EXPECT_LE(gltest::colorDistance(cut.getPixel(x, y), 0xFF203040), 2) << x << "," << y;
    }
    // Outside the clipped container: drawn whole.
    EXPECT_LE(gltest::colorDistance(cut.getPixel(8, 52), 0xFFE02020), 2);
    EXPECT_LE(gltest::colorDistance(cut.getPixel(52, 52), 0xFF3050F0), 2);

    // A turned image cannot be cut: it is drawn under the clip.
    auto turned = std::make_shared<Quad>(16, 16, 0x40C080);
    turned->setX(32);
    turned->setY(4);
    // The quad hangs from its corner at (32, 4) and reaches down to about y 27, so the clip
    // crosses it.
    turned->setRotation(std::numbers::pi / 4);
    clipped->addChild(turned);
    const BitmapData underClip = renderFrame();
    // Needs more than the one call of before, but the exact number is left open.
    EXPECT_GT(support->glDrawCount(), 1);
    // Inside the turned quad but above the clip; the probe at (32, 18) is inside both.
    EXPECT_LE(gltest::colorDistance(underClip.getPixel(32, 8), 0xFF203040), 2);
    EXPECT_LE(gltest::colorDistance(underClip.getPixel(32, 18), 0xFF40C080), 2);
    EXPECT_LE(gltest::colorDistance(underClip.getPixel(8, 52), 0xFFE02020), 2);
}
