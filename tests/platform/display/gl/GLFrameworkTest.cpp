// The framework drawing with its own GL context: context reports and lost-context handling,
// the viewport, the statistics display and text fields, on the software rasteriser.
#include "platform/display/Framework.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLRenderSupport.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/StatsDisplay.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/gl/GLTestSupport.hpp"

using namespace platform::display;

namespace {

// Opaque ARGB. SetUp strips the top byte for setColor, while the pixel checks need it, because
// pixels read back carry alpha 0xFF.
constexpr std::uint32_t kStageColor = 0xFF203040;

/// Restores the global lost-context switch when a test ends.
struct LostContextSwitch {
    explicit LostContextSwitch(bool value) : previous(Framework::handleLostContext())
    {
        // The initialiser list has already stored the old value in previous, so the overwrite
        // loses nothing.
        Framework::setHandleLostContext(value);
    }
    ~LostContextSwitch() { Framework::setHandleLostContext(previous); }
    bool previous;
};

class GLFrameworkTest : public testing::Test {
protected:
    void SetUp() override
    {
        framework = std::make_unique<Framework>(nullptr, nullptr, Rectangle{0, 0, 64, 64});
        framework->stage()->setColor(kStageColor & 0xFFFFFF);
        int owner = 0;
        // Registered before the first frame is run, because the tests expect that first report to
        // be in the count: it stands at 1 until a loss is simulated.
        framework->addEventListener(Framework::CONTEXT_CREATED,
                                    EventListener::keyed(&owner, "count", [this](Event&) { ++contextReports; }));
        framework->nextFrame(0);
    }

    BitmapData drawFrame()
    {
        framework->drawFrame();
        return Screenshot::capture(*framework->context());
    }

    void expectGolden(const std::string& name, const BitmapData& image)
    {
        // The result is checked with EXPECT, so a mismatch is recorded and the checks after it
        // still run.
        const auto result = GoldenImage::compareWithFile(image, gltest::fixturePath("golden/" + name + ".png"),
                                                         gltest::goldenOutputDirectory(), 2, 0);
        EXPECT_TRUE(result.matches) << name << ": " << result.message;
    }

    // The caller gets the same image that is now on the stage, so it can change it further, as the
    // context test does with setScaleX.
    std::shared_ptr<Image> addImage(std::shared_ptr<Texture> texture, double x, double y)
    {
        auto image = std::make_shared<Image>(std::move(texture));
        image->setX(x);
        image->setY(y);
        framework->stage()->addChild(image);
        return image;
    }

    std::shared_ptr<TextField> addText(const std::string& text, double x, double y)
    {
        // 40 by 12 is just the starting size; a test may set another before it draws, as the
        // golden test of the text fields does.
        auto field = std::make_shared<TextField>(40, 12, text, "mini", BitmapFont::NATIVE_SIZE, 0xFFE070);
        field->setX(x);
        field->setY(y);
        framework->stage()->addChild(field);
        return field;
    }

    std::unique_ptr<Framework> framework;
    int contextReports = 0;
};

} // namespace

TEST_F(GLFrameworkTest, ASimulatedContextLossRestoresEveryTextureWithARestoreActionAndDrawsTheSameImage)
{
    GLContext& context = *framework->context();
    addImage(GLTexture::fromBitmap(context, gltest::checkerBitmap()), 4, 4);
    // A texture whose owner replaced its restore action, at scale 2 and in 16 bits.
    auto custom = std::make_shared<GLTexture>(context, 16, 16, GLTextureOptions{2, false, TextureFormat::BgraPacked4444});
    custom->uploadBitmap(gltest::checkerBitmap());
    int restores = 0;
    // Set after the first upload, so the count starts with the loss. The action fills the texture
    // it is handed and captures just the counter, so the texture does not hold a pointer to
    // itself.
    custom->setRestoreAction([&](GLTexture& t) {
        ++restores;
        t.uploadBitmap(gltest::checkerBitmap());
    });
    addImage(custom, 28, 4);
    addText("LOST", 4, 30); // the framework's own font
    addImage(GLTexture::fromBitmap(context, gltest::checkerBitmap(), {1, true}), 44, 40)->setScaleX(0.5);
    const std::uint32_t generation = context.generation();
    // Checked against the golden file here and kept as the reference for the frame drawn after the
    // loss.
    const BitmapData before = drawFrame();
    expectGolden("gl_context_restored", before);
    ASSERT_EQ(contextReports, 1);

    // Restoring and reporting are expected to be done when this call returns: the counters are
    // checked before another frame is drawn.
    framework->simulateContextLoss();

    EXPECT_EQ(context.generation(), generation + 1);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(contextReports, 2);
    const BitmapData after = drawFrame();
    expectGolden("gl_context_restored", after);
    // Compares the two frames directly as well, since up to here each has been held only against
    // the file.
    EXPECT_TRUE(GoldenImage::compare(after, before, 0).matches);
}

TEST_F(GLFrameworkTest, WithItsOwnHandlingOffALostContextIsOnlyReportedForTheOwnersToReload)
{
    // Declared first, so the old setting comes back even when the ASSERT in the pixel loop leaves
    // the test early.
    LostContextSwitch off(false);
    GLContext& context = *framework->context();
    auto reloaded = GLTexture::fromBitmap(context, gltest::checkerBitmap());
    auto forgotten = GLTexture::fromBitmap(context, gltest::checkerBitmap());
    int restores = 0;
    // An action that just counts: with the framework's handling off it must not run, so the count
    // stays 0 and the texture stays empty.
    forgotten->setRestoreAction([&](GLTexture&) { ++restores; });
    addImage(reloaded, 4, 4);
    addImage(forgotten, 28, 4);
    addText("MINI", 4, 30);
    const BitmapData before = drawFrame();

    int owner = 0;
    // Keyed with another owner and name than the counting listener of SetUp. Both have to run, as
    // contextReports still reaches 2 below.
    framework->addEventListener(Framework::CONTEXT_CREATED, EventListener::keyed(&owner, "reload", [&](Event&) {
                                    reloaded->uploadBitmap(gltest::checkerBitmap());
                                }));
    framework->simulateContextLoss();
    EXPECT_EQ(restores, 0);
    EXPECT_EQ(contextReports, 2);

    // The two images are probed at the same place, 2 pixels in from their corners at (4, 4) and
    // (28, 4), so the outcome differs only by who reloaded the texture.
    const BitmapData after = drawFrame();
    EXPECT_EQ(after.getPixel(6, 6), before.getPixel(6, 6)); // reloaded by its owner
    EXPECT_LE(gltest::colorDistance(after.getPixel(30, 6), kStageColor), 2); // empty until reloaded
    // Covers exactly the 40 by 12 field placed at (4, 30). ASSERT stops at the first wrong pixel
    // instead of reporting up to 480 of them.
    for (int y = 30; y < 42; ++y) // the framework refilled its own font page
        for (int x = 4; x < 44; ++x)
            ASSERT_EQ(after.getPixel(x, y), before.getPixel(x, y)) << x << "," << y;
}

TEST_F(GLFrameworkTest, TheStageIsScaledIntoTheViewport)
{
    framework->stage()->setStageWidth(32);
    framework->stage()->setStageHeight(32);
    auto quad = std::make_shared<Quad>(16, 16, 0xFF0000);
    framework->stage()->addChild(quad);
    // 64 viewport pixels over 32 stage units give 2, so the 16 unit quad covers pixels 0 to 31 and
    // (33, 33) is already background.
    EXPECT_EQ(framework->contentScaleFactor(), 2);
    BitmapData frame = drawFrame();
    EXPECT_EQ(frame.getPixel(31, 31), 0xFFFF0000u);
    EXPECT_LE(gltest::colorDistance(frame.getPixel(33, 33), kStageColor), 2);

    // Now 32 pixels show 32 units, so the factor is 1 and the quad covers x 32 to 47 and y 0 to
    // 15. The probes sit on both sides of those edges.
    framework->setViewPort({32, 0, 32, 32});
    EXPECT_EQ(framework->contentScaleFactor(), 1);
    frame = drawFrame();
    EXPECT_LE(gltest::colorDistance(frame.getPixel(31, 8), kStageColor), 2);
    EXPECT_EQ(frame.getPixel(32, 0), 0xFFFF0000u);
    EXPECT_EQ(frame.getPixel(47, 15), 0xFFFF0000u);
    EXPECT_LE(gltest::colorDistance(frame.getPixel(48, 16), kStageColor), 2);
}

TEST_F(GLFrameworkTest, TheStatisticsDisplayCountsTheRenderersDrawCallsAndQuads)
{
    auto texture = GLTexture::fromBitmap(*framework->context(), gltest::checkerBitmap());
    // All 20 images share one texture and state, so they make up a single draw call.
    for (int i = 0; i < 20; ++i)
        addImage(texture, i * 2, 30);
    auto clipped = std::make_shared<DisplayObjectContainer>();
    clipped->setRotation(0.3);
    clipped->setClipRect(Rectangle{0, 0, 10, 10}); // a stencil mask: one draw call more to set, one to lift
    clipped->addChild(std::make_shared<Quad>(20, 20));
    framework->stage()->addChild(clipped);
    framework->setShowStats(true);
    const BitmapData frame = drawFrame();
    // A cast to a reference throws if the framework runs another renderer, which fails the test
    // instead of reading a wrong object.
    const auto& support = dynamic_cast<GLRenderSupport&>(framework->renderer());
    // One call for the images, one to set the mask, one for the quad under it and one to lift it.
    // The mask's own shapes are not in the quad count, which is 20 images and 1 quad.
    EXPECT_EQ(framework->statsDisplay().drawCalls(), 4);
    EXPECT_EQ(framework->statsDisplay().quads(), 21);
    EXPECT_EQ(support.glDrawCount(), 5); // the panel's own draw (background and glyphs) comes after the count
    EXPECT_EQ(frame.getPixel(StatsDisplay::PANEL_WIDTH - 1, StatsDisplay::PANEL_HEIGHT + 8) & 0xFF000000, 0xFF000000);
    EXPECT_GT(gltest::colorDistance(frame.getPixel(StatsDisplay::PANEL_WIDTH - 2, 1), kStageColor), 20); // dark panel
}

TEST_F(GLFrameworkTest, TextFieldsMatchTheirGoldenImage)
{
    auto left = addText("LEFT TOP", 2, 2);
    left->setHAlign("left");
    left->setVAlign("top");
    left->setBorder(true);
    auto mono = addText("1 2", 2, 18);
    mono->setMonospacing(8);
    mono->setBorder(true);
    // With the height raised to 28 the field spans 22 to 62 across and 34 to 62 down, so it stays
    // on the 64 pixel surface and clear of the two fields above.
    auto right = addText("ONE TWO THREE", 22, 34);
    right->setHAlign("right");
    right->setVAlign("bottom");
    right->setLeading(1);
    right->setHeight(28);
    right->setColor(0x80FF80);
    expectGolden("gl_text_fields", drawFrame());
}
