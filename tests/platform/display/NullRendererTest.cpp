/*
 * Checks how a display tree becomes batches of quads, using a renderer that records its draws and
 * needs no graphics device. The tests build a small tree on a stage, run one frame and read the
 * recorded draws: how many there are, their bounds, colour and clipping. A draw goes on while the
 * next object fits its state, so most expected numbers follow from the order in which objects were
 * added. The last two tests work on a quad batch directly and look at its vertices and at the
 * check that decides whether a quad still fits.
 */
#include "platform/display/NullRenderer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/SubTexture.hpp"

using namespace platform::display;

namespace {

/// A stage, a null renderer and a helper that draws one frame as the framework does.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(400, 300);
    NullRenderer renderer;

    // The order is that of a real frame, and the counts are read after it. They start again with
    // each frame, so a second call does not add to the first.
    void draw()
    {
        renderer.nextFrame();
        renderer.renderObject(*stage, 1);
        renderer.present();
    }
    // Returns the object in its own type and not as a base class, so a caller can chain a setter
    // that only this type has.
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> object, double x = 0, double y = 0)
    {
        object->setX(x);
        object->setY(y);
        stage->addChild(object);
        return object;
    }
};

std::shared_ptr<Texture> texture(double w = 32, double h = 32)
{
    return std::make_shared<NullTexture>(w, h);
}

} // namespace

TEST(NullRendererTest, QuadsOfOneStateShareABatch)
{
    Scene s;
    // The quads start at 0, 20 and 40 and are 10 wide, so the shared bounds end at 50. The gaps
    // between them do not split the batch.
    for (int i = 0; i < 3; ++i)
        s.add(std::make_shared<Quad>(10, 10), i * 20.0);
    s.draw();
    EXPECT_EQ(s.renderer.batches(), 1);
    EXPECT_EQ(s.renderer.quads(), 3);
    // Opening the first batch of a frame counts as a state change too.
    EXPECT_EQ(s.renderer.stateChanges(), 1);
    EXPECT_EQ(s.renderer.drawCount(), 1);
    EXPECT_EQ(s.renderer.draws()[0].bounds, (Rectangle{0, 0, 50, 10}));
}

TEST(NullRendererTest, EveryChangeOfRenderStateStartsABatch)
{
    const auto atlas = texture(64, 64);
    const auto other = texture();
    struct Case {
        const char* what;
        // Fills a fresh scene. The order of the calls is the drawing order, on which the number of
        // batches depends.
        std::function<void(Scene&)> build;
        int batches;
    };
    const Case cases[] = {
        {"one atlas, two regions",
         [&](Scene& s) {
             // Both regions lie in the same atlas. What counts is the texture at the root, not the
             // region.
             s.add(std::make_shared<Image>(std::make_shared<SubTexture>(atlas, Rectangle{0, 0, 32, 32})));
             s.add(std::make_shared<Image>(std::make_shared<SubTexture>(atlas, Rectangle{32, 0, 32, 32})), 40);
         },
         1},
        {"texture A, B, A",
         [&](Scene& s) {
             // Drawing order must be kept, so the third image cannot join the first one's batch
             // across the second.
             s.add(std::make_shared<Image>(atlas));
             s.add(std::make_shared<Image>(other));
             s.add(std::make_shared<Image>(atlas));
         },
         3},
        {"solid quads and images of one atlas, interleaved",
         [&](Scene& s) {
             // A solid quad needs no texture and fits in with any. The batch starts without one,
             // takes the atlas from the first image and keeps it for the rest.
             s.add(std::make_shared<Quad>(5, 5));
             s.add(std::make_shared<Image>(std::make_shared<SubTexture>(atlas, Rectangle{0, 0, 32, 32})));
             s.add(std::make_shared<Quad>(5, 5));
             s.add(std::make_shared<Image>(atlas));
         },
         1},
        {"a solid quad between two textures",
         [&](Scene& s) {
             // The solid quad joins the atlas batch. The second texture then opens the only new
             // one.
             s.add(std::make_shared<Image>(atlas));
             s.add(std::make_shared<Quad>(5, 5));
             s.add(std::make_shared<Image>(other));
         },
         2},
        {"smoothing",
         [&](Scene& s) {
             s.add(std::make_shared<Image>(atlas));
             s.add(std::make_shared<Image>(atlas))->setSmoothing(TextureSmoothing::None);
         },
         2},
        {"blend mode",
         [&](Scene& s) {
             s.add(std::make_shared<Quad>(5, 5));
             // The middle quad has to blend on its own, and the third cannot go back to the first
             // batch, so one differing object makes three.
             s.add(std::make_shared<Quad>(5, 5))->setBlendMode(BlendMode::Add);
             s.add(std::make_shared<Quad>(5, 5))->setBlendMode(BlendMode::Normal);
         },
         3},
        {"tint",
         [&](Scene& s) {
             // A plain white quad needs no colour work, while a red one does, and the two kinds
             // are not mixed in a batch.
             s.add(std::make_shared<Quad>(5, 5));
             s.add(std::make_shared<Quad>(5, 5, 0xFF0000));
         },
         2},
        {"colour multiplier",
         [&](Scene& s) {
             s.add(std::make_shared<Quad>(5, 5));
             s.add(std::make_shared<Quad>(5, 5))->setColorMultiplier(0xFF808080);
         },
         2},
        {"colour offset",
         [&](Scene& s) {
             s.add(std::make_shared<Quad>(5, 5));
             s.add(std::make_shared<Quad>(5, 5))->setColorOffset(0x00200000);
         },
         2},
        {"repeat flag",
         [&](Scene& s) {
             auto tiled = texture();
             tiled->setRepeat(true);
             s.add(std::make_shared<Image>(other));
             s.add(std::make_shared<Image>(tiled));
         },
         2},
    };
    for (const auto& c : cases) {
        // Each case gets a scene of its own, so objects of an earlier case cannot add batches.
        Scene s;
        c.build(s);
        s.draw();
        EXPECT_EQ(s.renderer.batches(), c.batches) << c.what;
        EXPECT_EQ(s.renderer.stateChanges(), c.batches) << c.what;
    }
}

TEST(NullRendererTest, OnlyChildrenWithAVisibleAreaAreDrawn)
{
    // Stands for an object that is visible and has a size but reports no visible area. The
    // renderer has to ask this method and not work it out from the size.
    struct Culled : Quad {
        Culled() : Quad(5, 5) {}
        bool hasVisibleArea() const override { return false; }
    };
    Scene s;
    s.add(std::make_shared<Quad>(5, 5));
    s.add(std::make_shared<Quad>(5, 5))->setVisible(false);
    s.add(std::make_shared<Quad>(5, 5))->setAlpha(0);
    // A scale of zero on one axis is enough, since it leaves no area.
    s.add(std::make_shared<Quad>(5, 5))->setScaleY(0);
    s.add(std::make_shared<Culled>());
    // The child is itself visible. It goes undrawn because the walk stops at its hidden container.
    auto hidden = s.add(std::make_shared<DisplayObjectContainer>());
    hidden->addChild(std::make_shared<Quad>(5, 5));
    hidden->setVisible(false);
    s.draw();
    EXPECT_EQ(s.renderer.quads(), 1);
}

TEST(NullRendererTest, ColoursAndAlphaCombineDownTheTree)
{
    Scene s;
    auto box = s.add(std::make_shared<DisplayObjectContainer>());
    box->setAlpha(0.5);
    box->setColorMultiplier(0xFF808080);
    auto quad = std::make_shared<Quad>(5, 5);
    quad->setAlpha(0.5);
    quad->setColorMultiplier(0x80FFFFFF);
    quad->setColorOffset(0x00100000);
    box->addChild(quad);
    s.draw();
    ASSERT_EQ(s.renderer.batches(), 1);
    // Multipliers are multiplied channel by channel. For red, 128/255 from the container meets 1
    // from the quad. For alpha, 1 meets 128/255. The two alpha values of 0.5 are not part of this
    // colour.
    const auto& color = s.renderer.draws()[0].color;
    EXPECT_NEAR(color.redMultiplier, 128 / 255.0, 1e-9);
    EXPECT_NEAR(color.alphaMultiplier, 128 / 255.0, 1e-9);
    EXPECT_NEAR(color.redOffset, (16 / 255.0) * (128 / 255.0), 1e-9); // the child's offset, through the parent's multiplier
    EXPECT_TRUE(s.renderer.draws()[0].tinted);                     // alpha below 1 needs the colour path
}

TEST(NullRendererTest, ClipRectanglesCutDrawsInStageCoordinates)
{
    Scene s;
    auto box = s.add(std::make_shared<DisplayObjectContainer>(), 100, 50);
    box->setScaleX(2);
    box->addChild(std::make_shared<Quad>(50, 50));
    // The clip is in the container's own units. Its x range of 10 to 30 is doubled and moved by
    // 100, giving 120 to 160, while y is only moved by 50.
    box->setClipRect(Rectangle{10, 0, 20, 20});
    s.add(std::make_shared<Quad>(5, 5)); // after the clipped box: a draw of its own, unclipped
    s.draw();
    ASSERT_EQ(s.renderer.batches(), 2);
    EXPECT_EQ(s.renderer.draws()[0].clipRect, (Rectangle{120, 50, 40, 20}));
    EXPECT_EQ(s.renderer.draws()[1].clipRect, std::nullopt);

    box->setClipRect(Rectangle{0, 0, 0, 10}); // nothing to show: nothing drawn
    s.draw();
    // The remaining quad is the one outside the container. An empty clip skips the container's
    // content and does not count as having no clip.
    EXPECT_EQ(s.renderer.quads(), 1);
}

TEST(NullRendererTest, ARotatedClipPassesItsTurnedCornersAndItsBox)
{
    Scene s;
    auto turned = s.add(std::make_shared<DisplayObjectContainer>(), 100, 100);
    turned->setRotation(std::numbers::pi / 2); // a right angle: still a rectangle on the stage
    turned->addChild(std::make_shared<Quad>(50, 50));
    turned->setClipRect(Rectangle{0, 0, 40, 20});
    s.draw();
    ASSERT_EQ(s.renderer.batches(), 1);
    // A right angle keeps the sides parallel to the axes, so the plain rectangle is enough and no
    // corners are passed on.
    EXPECT_TRUE(s.renderer.draws()[0].clipQuads.empty());
    ASSERT_TRUE(s.renderer.draws()[0].clipRect);
    // The turn maps (x, y) to (100 - y, 100 + x), so the clip of 40 by 20 covers x 80 to 100 and y
    // 100 to 140.
    EXPECT_NEAR(s.renderer.draws()[0].clipRect->x, 80, 1e-9);
    EXPECT_NEAR(s.renderer.draws()[0].clipRect->height, 40, 1e-9);

    // Turned by 45 degrees, inside an axis-aligned clip of an outer container.
    auto outer = s.add(std::make_shared<DisplayObjectContainer>());
    outer->setClipRect(Rectangle{0, 0, 400, 110});
    // Adding it here also takes it off the stage. The outer container stands at the origin, so the
    // turned one keeps its place on the stage.
    outer->addChild(turned);
    turned->setRotation(std::numbers::pi / 4);
    s.add(std::make_shared<Quad>(5, 5)); // after both clips: unclipped again
    s.draw();
    ASSERT_EQ(s.renderer.batches(), 2);
    const auto& clipped = s.renderer.draws()[0];
    // Only the turned clip needs its corners. The outer one is fully described by the rectangle.
    ASSERT_EQ(clipped.clipQuads.size(), 1u);
    const double r = std::sqrt(0.5);
    // With r = sin 45° = cos 45°, a point (x, y) goes to (100 + (x - y)r, 100 + (x + y)r). The
    // corners come in the order top left, top right, bottom left, bottom right, so (40, 20) is the
    // last and gives (100 + 20r, 100 + 60r).
    const Point expected[4] = {{100, 100}, {100 + 40 * r, 100 + 40 * r}, {100 - 20 * r, 100 + 20 * r},
                               {100 + 20 * r, 100 + 60 * r}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(clipped.clipQuads[0][static_cast<std::size_t>(i)].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(clipped.clipQuads[0][static_cast<std::size_t>(i)].y, expected[i].y, 1e-9) << i;
    }
    // The axis-aligned limit is the turned clip's box cut by the outer clip.
    ASSERT_TRUE(clipped.clipRect);
    EXPECT_NEAR(clipped.clipRect->x, 100 - 20 * r, 1e-9);
    EXPECT_NEAR(clipped.clipRect->right(), 100 + 40 * r, 1e-9);
    EXPECT_NEAR(clipped.clipRect->y, 100, 1e-9);
    // The turned clip alone would reach down to 100 + 60r, about 142. The outer clip ends at 110
    // and wins.
    EXPECT_NEAR(clipped.clipRect->bottom(), 110, 1e-9);
    EXPECT_TRUE(s.renderer.draws()[1].clipQuads.empty());
    EXPECT_EQ(s.renderer.draws()[1].clipRect, std::nullopt);
}

TEST(NullRendererTest, AFlattenedContainerDrawsWhatItHeldWhenFlattened)
{
    Scene s;
    auto box = s.add(std::make_shared<DisplayObjectContainer>(), 10, 0);
    auto quad = std::make_shared<Quad>(5, 5);
    box->addChild(quad);
    box->addChild(std::make_shared<Image>(texture()));
    int flattenNotices = 0;
    // The listener sits on the child, so the count shows that the notice is passed down and comes
    // once.
    quad->addEventListener(Event::FLATTEN, EventListener::keyed(&flattenNotices, "f", [&](Event&) { ++flattenNotices; }));

    box->flatten();
    EXPECT_EQ(flattenNotices, 1);
    EXPECT_TRUE(box->isFlattened());
    s.draw();
    ASSERT_EQ(s.renderer.batches(), 1); // the solid quad and the image share a batch
    EXPECT_EQ(s.renderer.quads(), 2);
    // The container's offset of 10 is applied, and the image's 32 by 32 covers the smaller quad.
    EXPECT_EQ(s.renderer.draws()[0].bounds, (Rectangle{10, 0, 32, 32}));

    quad->setX(100); // not seen until flattened again
    box->setY(20);   // the container's own place still counts
    s.draw();
    // Width 32 shows that the quad's move to 100 went unseen, and y 20 that the container's move
    // did not.
    EXPECT_EQ(s.renderer.draws()[0].bounds, (Rectangle{10, 20, 32, 32}));

    box->unflatten();
    s.draw();
    // Drawing from the live children again, the quad at 10 + 100 with its width of 5 ends at 115,
    // which is 105 from the left edge.
    EXPECT_EQ(s.renderer.draws()[0].bounds, (Rectangle{10, 20, 105, 32}));
}

TEST(QuadBatchTest, AddsQuadsThroughAMatrixAndTestsStateChanges)
{
    QuadBatch batch;
    Quad quad(10, 20, 0xFF0000);
    quad.setAlpha(0.5);
    Matrix m;
    m.scale(2, 2);
    m.translate(5, 5);
    EXPECT_FALSE(batch.isStateChange(true, 1, nullptr, TextureSmoothing::Bilinear, BlendMode::Add, {})); // empty: takes anything
    // The alpha passed in stands for the parents' and is multiplied with the quad's own: 0.5 × 0.5
    // gives the 0.25 checked below. The matrix turns the 10 by 20 quad into one of 20 by 40 at (5,
    // 5).
    batch.addQuad(quad, 0.5, nullptr, TextureSmoothing::Bilinear, &m, BlendMode::Normal);
    ASSERT_EQ(batch.numQuads(), 1);
    EXPECT_EQ(batch.getBounds(&batch), (Rectangle{5, 5, 20, 40}));
    EXPECT_FLOAT_EQ(batch.vertices()[3].a, 0.25f);
    EXPECT_FLOAT_EQ(batch.vertices()[0].r, 1.0f);
    EXPECT_FLOAT_EQ(batch.vertices()[0].g, 0.0f);
    EXPECT_TRUE(batch.tinted());
    EXPECT_EQ(batch.blendMode(), BlendMode::Normal);

    // Asking changes nothing in the batch. Here the tint flag, texture, smoothing and blend mode
    // all match, and each of the next two lines alters one of them.
    EXPECT_FALSE(batch.isStateChange(true, 1, nullptr, TextureSmoothing::Bilinear, BlendMode::Normal, {}));
    EXPECT_TRUE(batch.isStateChange(true, 1, nullptr, TextureSmoothing::Bilinear, BlendMode::Add, {}));
    EXPECT_TRUE(batch.isStateChange(false, 1, nullptr, TextureSmoothing::Bilinear, BlendMode::Normal, {}));
    // One quad is already held, so adding the maximum number would go over the limit. A full batch
    // counts as a state change like any other.
    EXPECT_TRUE(batch.isStateChange(true, 1, nullptr, TextureSmoothing::Bilinear, BlendMode::Normal, {},
                                    QuadBatch::MAX_NUM_QUADS));
    // A batch of solid quads takes the first texture that comes, with its smoothing; solid
    // quads fit it afterwards, another texture or smoothing does not.
    const auto tex = texture();
    EXPECT_FALSE(batch.isStateChange(true, 1, tex.get(), TextureSmoothing::None, BlendMode::Normal, {}));
    Image image(tex);
    image.setColor(0x00FF00);
    batch.addQuad(image, 1, tex, TextureSmoothing::None, nullptr, BlendMode::Normal);
    EXPECT_EQ(batch.texture(), tex);
    EXPECT_EQ(batch.smoothing(), TextureSmoothing::None);
    EXPECT_TRUE(batch.hasUntexturedQuads());
    // A quad has four vertices, so 0 to 3 belong to the solid quad and 4 to 7 to the image. The
    // flag is kept per vertex because both kinds now share one draw.
    EXPECT_FALSE(batch.vertices()[0].textured);
    EXPECT_TRUE(batch.vertices()[4].textured);
    EXPECT_FALSE(batch.isStateChange(true, 1, nullptr, TextureSmoothing::Bilinear, BlendMode::Normal, {}));
    EXPECT_TRUE(batch.isStateChange(true, 1, tex.get(), TextureSmoothing::Bilinear, BlendMode::Normal, {}));
    // The temporary texture lives until the end of the whole statement, so its pointer is valid
    // during the call.
    EXPECT_TRUE(batch.isStateChange(true, 1, texture().get(), TextureSmoothing::None, BlendMode::Normal, {}));

    QuadBatch outer;
    outer.addQuad(quad);
    // The batch's two quads join the one already there. The texture and the mark for solid quads
    // come along with them.
    outer.addQuadBatch(batch, 1, nullptr);
    EXPECT_EQ(outer.numQuads(), 3);
    EXPECT_EQ(outer.texture(), tex);
    EXPECT_TRUE(outer.hasUntexturedQuads());
    // After a reset the batch forgets its texture too, so it can start with a different one.
    batch.reset();
    EXPECT_EQ(batch.numQuads(), 0);
    EXPECT_TRUE(batch.vertices().empty());
    EXPECT_EQ(batch.texture(), nullptr);
    EXPECT_FALSE(batch.hasUntexturedQuads());
}

TEST(QuadBatchTest, ImagesMapTheirCoordinatesIntoTheAtlas)
{
    const auto atlas = texture(100, 50);
    // A 20 x 10 region at (50, 25), trimmed: 2 points off the left and 3 off the top.
    const auto region = std::make_shared<SubTexture>(atlas, Rectangle{50, 25, 20, 10}, Rectangle{-2, -3, 24, 16});
    Image image(region);
    // The image spans the untrimmed frame; its pixels are drawn where the frame puts them.
    EXPECT_EQ(image.getBounds(&image), (Rectangle{0, 0, 24, 16}));
    QuadBatch batch;
    batch.addQuad(image, 1, region, TextureSmoothing::Bilinear);
    EXPECT_EQ(batch.getBounds(&batch), (Rectangle{2, 3, 20, 10}));
    // Coordinates are fractions of the atlas of 100 by 50. Vertex 0, the top left, is (50/100,
    // 25/50), and vertex 3, the bottom right, is (70/100, 35/50). The trimmed frame has no
    // influence on them.
    EXPECT_FLOAT_EQ(batch.vertices()[0].u, 0.5f);
    EXPECT_FLOAT_EQ(batch.vertices()[0].v, 0.5f);
    EXPECT_FLOAT_EQ(batch.vertices()[3].u, 0.7f);
    EXPECT_FLOAT_EQ(batch.vertices()[3].v, 0.7f);
    EXPECT_EQ(&batch.texture()->root(), atlas.get());
}
