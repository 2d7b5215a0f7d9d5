// Textures loaded by the asset manager drawn on the software rasteriser, before and after a
// lost GPU context that the manager restores by loading the files again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "../AssetTestSupport.hpp"

using namespace platform::display;
using tindrel::core::AssetBundle;

namespace {

/// Restores the framework's global lost-context switch when a test ends.
struct LostContextSwitch {
    // The old value is read in the initialiser, before the body overwrites it, so the destructor
    // can put it back whatever it was.
    explicit LostContextSwitch(bool value) : previous(Framework::handleLostContext())
    {
        Framework::setHandleLostContext(value);
    }
    ~LostContextSwitch() { Framework::setHandleLostContext(previous); }
    bool previous;
};

// Gives the PNG bytes as a string, the form in which the tests pass file contents to write().
std::string encoded(const BitmapData& bitmap)
{
    const auto bytes = PngCodec::encode(bitmap);
    return {bytes.begin(), bytes.end()};
}

class AssetManagerGoldenTest : public assettest::AssetManagerFixture {
protected:
    // The stage colour is part of the golden picture, so changing it changes the expected image.
    // The two reloading events are recorded by type, in order of arrival, for the test to compare.
    AssetManagerGoldenTest()
    {
        framework.stage()->setColor(0x203040);
        framework.nextFrame(0);
        assets().initialize();
        int owner = 0;
        for (const auto* type : {&tindrel::events::Events::CONTEXT_RELOADING_STARTED,
                                 &tindrel::events::Events::CONTEXT_RELOADING_FINISHED})
            tindrel::events::GlobalEventBus::addEventListener(
                *type, EventListener::keyed(&owner, *type, [this](Event& e) { events.push_back(e.type()); }));
    }

    // A failed ASSERT leaves this method only, so the calling test goes on with one picture
    // missing. The image is added to the stage, which keeps it, and the texture object it holds,
    // for later frames.
    void show(std::shared_ptr<Texture> texture, double x, double y)
    {
        ASSERT_NE(texture, nullptr);
        auto image = std::make_shared<Image>(std::move(texture));
        image->setX(x);
        image->setY(y);
        framework.stage()->addChild(image);
    }

    // The capture reads the context's pixels, so the frame has to be drawn first.
    BitmapData drawFrame()
    {
        framework.drawFrame();
        return Screenshot::capture(*framework.context());
    }

    void expectGolden(const std::string& name, const BitmapData& image)
    {
        const auto result = GoldenImage::compareWithFile(image, gltest::fixturePath("golden/" + name + ".png"),
                                                         gltest::goldenOutputDirectory(), 2, 0);
        EXPECT_TRUE(result.matches) << name << ": " << result.message;
    }

    // Declared before the framework, so the switch is off before the framework is built and is put
    // back only after the framework is gone.
    LostContextSwitch lostContext{false};
    Framework framework{nullptr, nullptr, Rectangle{0, 0, 64, 64}};
    std::vector<std::string> events;
};

} // namespace

TEST_F(AssetManagerGoldenTest, TexturesReloadedAfterALostContextGoIntoTheSameObjectsAndDrawTheSamePicture)
{
    write("textures/checker.png", encoded(gltest::checkerBitmap(16)));
    // The sheet is two 16 pixel tiles side by side: the left one keeps the fill colour, the right
    // one is repainted and has a white square 4 pixels inside its edges. The tiles differ, so a
    // mixed-up atlas region would show in the picture.
    BitmapData sheet(32, 16, 0xFFF0C020);
    sheet.fillRect(16, 0, 16, 16, 0xFF8020C0);
    sheet.fillRect(20, 4, 8, 8, 0xFFFFFFFF);
    write("textures/sheet.png", encoded(sheet));
    write("textures/sheet.xml", assettest::atlasXml("sheet.png", {"sun", "gem"}, 16));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/checker.png", "textures/sheet.xml", "textures/sheet.png")));

    const auto checker = assets().getTexture("textures/checker.png");
    const auto sun = assets().getTexture("textures/sheet.png:sun");
    const auto gem = assets().getTexture("textures/sheet.png:gem");
    // The four images of 16 pixels lie apart on the 64 pixel stage, and the checker is used twice,
    // so two images share one texture object.
    show(checker, 4, 4);
    show(sun, 28, 4);
    show(gem, 28, 28);
    show(checker, 4, 40);
    const BitmapData before = drawFrame();
    expectGolden("asset_manager_textures", before);

    // The generation counts contexts: one simulated loss moves it on by exactly one.
    const std::uint32_t generation = framework.context()->generation();
    framework.simulateContextLoss();
    EXPECT_EQ(framework.context()->generation(), generation + 1);
    EXPECT_THAT(events, testing::ElementsAre("CONTEXT_RELOADING_STARTED"));
    // This frame falls between the loss and the end of the reload. That it differs shows that the
    // later match comes from the reloaded files and not from pixels that survived.
    EXPECT_FALSE(GoldenImage::compare(drawFrame(), before).matches) << "the framework kept no pixels of its own";
    // Reloading goes on in the loop, so it is pumped until the finished event joins the started
    // one.
    ASSERT_TRUE(loop.pumpUntil([&] { return events.size() == 2; }));
    EXPECT_THAT(events, testing::ElementsAre("CONTEXT_RELOADING_STARTED", "CONTEXT_RELOADING_FINISHED"));
    EXPECT_TRUE(logged("[INFO][AssetManager] Restoring texture [textures/checker.png]"));
    EXPECT_TRUE(logged("[INFO][AssetManager] Restoring texture [textures/sheet.png]"));
    // The same pointers as before the loss: the images on the stage still hold these objects and
    // would otherwise draw textures that were never refilled.
    EXPECT_EQ(assets().getTexture("textures/checker.png"), checker);
    EXPECT_EQ(assets().getTexture("textures/sheet.png:sun"), sun);
    EXPECT_EQ(assets().getTexture("textures/sheet.png"), nullptr) << "the atlas image stays inside its atlas";

    // Nothing was added to the stage again, so the old images must draw the reloaded pixels.
    const BitmapData after = drawFrame();
    expectGolden("asset_manager_textures", after);
}
