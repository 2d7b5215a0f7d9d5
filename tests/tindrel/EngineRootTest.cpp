/*
 * Drives an engine root through its start-up, its pauses, its messages and the loss of its GPU
 * context, with a manual clock in place of real time. The fixture hands its settings to the static
 * Engine and builds the root; most tests then call init() and watch the results through Engine,
 * ScreenManager and the game loop. Because that state is global, whatever a test installs has to
 * be taken out again before the next one runs. The last test works without the fixture and checks
 * which social platform a newly built root puts in place.
 */
#include "tindrel/EngineRoot.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/TimerQueue.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/extensions/ScriptedExtensionBridge.hpp"
#include "tindrel/extensions/ScriptedPageBridge.hpp"
#include "tindrel/extensions/facebook/Facebook.hpp"
#include "tindrel/extensions/facebook/PageFacebook.hpp"
#include "tindrel/social/NoPlatform.hpp"
#include "tindrel/ui/native/BasicDialog.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

using testing::ElementsAre;
using tindrel::Engine;
using tindrel::core::ScreenManager;

namespace {

// The order of the members matters: the properties take the address of the stage, and the timers
// and the engine take the clock, so each is declared after what it refers to. The members are also
// built before the constructor's body runs, so the root exists before Engine is given its
// settings.
class EngineRootTest : public testing::Test {
protected:
    EngineRootTest()
    {
        // The content scale comes first, since setting the stage width without one throws.
        properties.addContentScale(1, 800, "shared");
        properties.setStageWidth(1280);
        properties.setStageHeight(800);
        Engine::setProperties(&properties);
    }
    ~EngineRootTest() override
    {
        // The initializers set by the tests capture their locals by reference, so the stored
        // function is dropped before anything else.
        Engine::setAssetManagerInitializer(nullptr);
        // The root holds the screen manager's layers as children, so it is let go before the
        // manager is destroyed.
        engine.reset();
        ScreenManager::destroyInstance();
        Engine::setObjectConstructor(nullptr);
        // Engine keeps a plain pointer to a member of this fixture, which is about to die.
        Engine::setProperties(nullptr);
    }

    platform::runtime::NativeStage nativeStage{1280, 800};
    tindrel::TindrelProperties properties{true, &nativeStage};
    platform::runtime::ManualClock clock;
    platform::runtime::TimerQueue timers{clock};
    std::shared_ptr<tindrel::EngineRoot> engine = std::make_shared<tindrel::EngineRoot>(clock, &timers);
};

TEST_F(EngineRootTest, InitMakesTheObjectConstructorTheLayersTheAssetSetUpAndThenTheLoopWithTheScreenManagerFirst)
{
    std::vector<std::string> seen;
    properties.createMipMaps = true;
    // The callback runs in the middle of init(), so what it records shows how far the set-up has
    // come at that moment: the constructor and the layers are there, the loop is not.
    Engine::setAssetManagerInitializer([&](bool createMipMaps) {
        seen.push_back(Engine::objectConstructorPtr() ? "object constructor" : "no object constructor");
        seen.push_back("layers " + std::to_string(engine->numChildren()));
        seen.push_back(Engine::gameLoop() ? "loop" : "no loop yet");
        seen.push_back(createMipMaps ? "mipmaps" : "no mipmaps");
    });

    engine->init(nullptr);

    // The seven layers are the default screenLayers of the settings.
    EXPECT_THAT(seen, ElementsAre("object constructor", "layers 7", "no loop yet", "mipmaps"));
    ASSERT_NE(Engine::gameLoop(), nullptr);
    EXPECT_EQ(Engine::gameLoop(), engine->gameLoop());
    EXPECT_TRUE(Engine::gameLoop()->hasUpdateable(ScreenManager::instance()));
    EXPECT_EQ(engine->getChildAt(0), ScreenManager::instance().getLayer(ScreenManager::SCREEN_LAYER_GAME));
}

TEST_F(EngineRootTest, InitTellsTheButtonsWhetherTheDeviceIsMobileAsTheSettingsSay)
{
    using tindrel::ui::widget::ButtonBase;
    for (const bool mobile : {true, false}) {
        // The flag starts out as the opposite of the expected value, so the check passes only if
        // init() really writes it.
        ButtonBase::setIsMobile(!mobile);
        properties.isMobile = mobile;
        engine = std::make_shared<tindrel::EngineRoot>(clock, &timers);
        engine->init(nullptr);
        EXPECT_EQ(ButtonBase::isMobile(), mobile);
        // Both the root and the screen manager go at the end of each pass, so that the second
        // init() starts from nothing, as the first did.
        engine.reset();
        ScreenManager::destroyInstance();
    }
    // The flag is static and would outlive this test.
    ButtonBase::setIsMobile(false);
}

TEST_F(EngineRootTest, InitReadiesTheAssetManagerWithTheMipmapSettingBeforeTheLoopExists)
{
    properties.createMipMaps = true;
    bool readyBeforeLoop = false;
    Engine::setAssetManagerInitializer([&](bool) {
        // Both halves are read inside the callback, because after init() the loop exists and the
        // order could no longer be seen.
        readyBeforeLoop = tindrel::core::AssetManager::instance().isInitialized() && !Engine::gameLoop();
    });
    engine->init(nullptr);
    EXPECT_TRUE(readyBeforeLoop);
    EXPECT_TRUE(tindrel::core::AssetManager::instance().generateMipmaps);
    // The asset manager is a singleton that the fixture's destructor does not touch, so the test
    // disposes of it itself.
    tindrel::core::AssetManager::instance().dispose();
}

TEST_F(EngineRootTest, InitWithoutSettingsFailsWithItsText)
{
    // Takes back the settings that the fixture's constructor installed.
    Engine::setProperties(nullptr);
    try {
        engine->init(nullptr);
        // FAIL() records the failure and returns from the test; it is reached only when init()
        // throws nothing.
        FAIL() << "no error";
    } catch (const platform::runtime::Error& e) {
        EXPECT_STREQ(e.what(), "The engine has no settings yet");
    }
}

TEST_F(EngineRootTest, TheBackgroundPausesTheLoopOnlyWhenTheSettingsSaySo)
{
    engine->init(nullptr);
    auto& loop = *Engine::gameLoop();

    // The setting is changed after init(), so the root has to read it when the application is
    // deactivated and not keep a copy from the start.
    properties.pauseWhenSentToBackground = false;
    engine->onAppDeactivate();
    EXPECT_TRUE(loop.isActive());

    properties.pauseWhenSentToBackground = true;
    engine->onAppDeactivate();
    EXPECT_FALSE(loop.isActive());
    engine->onAppActivate();
    EXPECT_TRUE(loop.isActive());
}

TEST_F(EngineRootTest, TimeInTheBackgroundIsCreditedOnceAndCappedOnReturn)
{
    // Keeps the milliseconds of every update it is given, so a tick that reaches nobody leaves no
    // entry.
    struct Elapsed : tindrel::core::IUpdateable {
        std::vector<double> ticks;
        void update(double millis) override { ticks.push_back(millis); }
    } elapsed;
    properties.pauseWhenSentToBackground = true;
    engine->init(nullptr);
    auto& loop = *Engine::gameLoop();
    loop.addUpdateable(elapsed);

    clock.advance(33);
    loop.tick();
    engine->onAppDeactivate();
    // Three ticks pass while the loop is paused, 200000 ms apart. None may reach the updateable,
    // yet the 600000 ms together are still owed on return.
    for (int i = 0; i < 3; ++i) {
        clock.advance(200000);
        loop.tick();
    }
    engine->onAppActivate();
    loop.tick();
    clock.advance(33);
    loop.tick();
    // The clock has not moved since the tick before, so this one hands out 0.
    loop.tick();
    // 33 comes from before the pause, then the 600000 ms away cut down to MAX_FRAME_TIME, then 33
    // and 0. A second credit for the time away would show up in the last two.
    EXPECT_THAT(elapsed.ticks, ElementsAre(33, tindrel::core::GameLoop::MAX_FRAME_TIME, 33, 0));
    // The loop lives until the fixture is torn down, while this local dies at the end of the test.
    loop.removeUpdateable(elapsed);
}

TEST_F(EngineRootTest, ReloadingTexturesPausesTheLoopWhateverTheBackgroundSetting)
{
    // With the background setting off, a pause can only come from the reloading events.
    properties.pauseWhenSentToBackground = false;
    engine->init(nullptr);
    auto& loop = *Engine::gameLoop();

    tindrel::events::GlobalEventBus::dispatchEventWith(tindrel::events::Events::CONTEXT_RELOADING_STARTED);
    EXPECT_FALSE(loop.isActive());
    tindrel::events::GlobalEventBus::dispatchEventWith(tindrel::events::Events::CONTEXT_RELOADING_FINISHED);
    EXPECT_TRUE(loop.isActive());
}

TEST_F(EngineRootTest, TheGameRunsAgainOnlyOnceItIsNeitherReloadingTexturesNorInTheBackground)
{
    // Needed for the background to count as a reason to pause. The two reasons must be tracked
    // apart: with one shared flag, whichever ended first would start the loop again.
    properties.pauseWhenSentToBackground = true;
    engine->init(nullptr);
    auto& loop = *Engine::gameLoop();
    const auto reloading = [](bool started) {
        tindrel::events::GlobalEventBus::dispatchEventWith(started ? tindrel::events::Events::CONTEXT_RELOADING_STARTED
                                                                   : tindrel::events::Events::CONTEXT_RELOADING_FINISHED);
    };

    // The textures come back while the application is away: it stays paused until it returns.
    reloading(true);
    engine->onAppDeactivate();
    reloading(false);
    EXPECT_FALSE(loop.isActive());
    engine->onAppActivate();
    EXPECT_TRUE(loop.isActive());

    // It returns while the textures are still on their way: it waits for them.
    engine->onAppDeactivate();
    reloading(true);
    engine->onAppActivate();
    EXPECT_FALSE(loop.isActive());
    reloading(false);
    EXPECT_TRUE(loop.isActive());
}

TEST_F(EngineRootTest, AMessageIsCentredOnTheDesignStageAndReplacesTheOneBefore)
{
    // The message goes to the native overlay of this framework; init() is not needed, as
    // showMessage() is static.
    platform::display::Framework framework(nullptr, 1280, 800);
    auto& overlay = framework.nativeOverlay();

    // Without a second argument the message blocks touches, and it sits at the overlay's origin.
    const auto blocking = tindrel::EngineRoot::showMessage("Please wait");
    EXPECT_EQ(blocking->parent(), &overlay);
    EXPECT_EQ(blocking->x(), 0);
    EXPECT_EQ(blocking->y(), 0);
    EXPECT_TRUE(overlay.blocksTouches());

    // Showing this one takes the first off the overlay and lifts its block on touches.
    const auto plain = tindrel::EngineRoot::showMessage("Saved", false);
    EXPECT_EQ(blocking->parent(), nullptr);
    EXPECT_FALSE(overlay.blocksTouches());
    // x comes to 480. The height depends on the dialog, so y is worked out from its actual bounds.
    EXPECT_EQ(plain->x(), (1280 - 320) / 2);
    EXPECT_EQ(plain->y(), (800 - plain->bounds().height) / 2);

    tindrel::EngineRoot::hideMessage();
    EXPECT_EQ(plain->parent(), nullptr);
    // Hiding with no message up has to be harmless.
    tindrel::EngineRoot::hideMessage();
    EXPECT_EQ(overlay.numChildren(), 0);
}

TEST_F(EngineRootTest, TheBackgroundColourReachesTheNativeStage)
{
    // The top byte is dropped: 0x12345678 arrives as 0x345678. This works without init().
    Engine::setBgColor(0x12345678);
    EXPECT_EQ(nativeStage.color, 0x345678u);
}

TEST_F(EngineRootTest, ANewGpuContextReloadsTheApplicationOnlyWhenNothingElseRestoresTheTextures)
{
    struct Case {
        bool handleLostContext;
        bool reloadTextures;
        int reloads;
    };
    // Only the row with both settings off expects a reload; either one alone is enough to prevent
    // it.
    for (const auto& c : {Case{false, false, 1}, Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.handleLostContext << " " << c.reloadTextures);
        platform::display::Framework framework(nullptr, 1280, 800);
        properties.handleLostContext = c.handleLostContext;
        properties.reloadTexturesAfterContextLost = c.reloadTextures;
        int reloads = 0;
        int heardAfter = 0;
        properties.reloadApplicationFunction = [&] { ++reloads; };
        // The root is made anew in each pass, after the framework it is to hear from.
        engine = std::make_shared<tindrel::EngineRoot>(clock, &timers);
        engine->init(nullptr);
        // Added after init(), so it stands behind the root's own listener and shows whether the
        // event got past it.
        const auto after = platform::display::EventListener::keyed(this, "after", [&](platform::display::Event&) { ++heardAfter; });
        framework.addEventListener(platform::display::Framework::CONTEXT_CREATED, after);

        framework.simulateContextLoss();
        EXPECT_EQ(reloads, c.reloads);
        // The root keeps the news from those after it when it reloads.
        EXPECT_EQ(heardAfter, 1 - c.reloads);
        framework.removeEventListener(platform::display::Framework::CONTEXT_CREATED, after);
        // The framework is local to the pass, so the root is released while it still exists.
        engine.reset();
        ScreenManager::destroyInstance();
    }
    // The stored function refers to a counter that died with the last pass.
    properties.reloadApplicationFunction = nullptr;
}

} // namespace

namespace {

// The social-platform slot: the platform's wrapper where the record names "facebook" and its
// extension is present, else the page-driven one where a page is, the platform that answers at
// once otherwise.
TEST(EngineRootSocialPlatformTest, TakesTheWrapperOnlyForFacebookWithItsExtensionOrAPage)
{
    enum class Kind { Extension, Page, None };
    // The first row offers both the extension and a page, which shows that the extension wins. The
    // last offers both under another name and still expects neither.
    const struct {
        const char* name;
        bool extension;
        bool page;
        Kind kind;
    } cases[] = {{"facebook", true, true, Kind::Extension},
                 {"facebook", false, true, Kind::Page},
                 {"facebook", false, false, Kind::None},
                 {"other", true, true, Kind::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.extension ? " extension" : "") + (c.page ? " page" : ""));
        auto bridge = std::make_shared<tindrel::extensions::ScriptedExtensionBridge>();
        if (c.extension)
            bridge->provide(tindrel::extensions::facebook::Facebook::EXTENSION_ID);
        tindrel::extensions::ExtensionContext::setBridge(bridge);
        if (c.page)
            tindrel::extensions::PageBridge::setInstance(std::make_shared<tindrel::extensions::ScriptedPageBridge>());
        // The record, the bridge and the page must be in place before the root is built: its
        // constructor fills the slot, and init() is never called here.
        tindrel::PlatformProperties record{"android", "install-1"};
        record.socialPlatformName = c.name;
        Engine::setPlatformProperties(&record);
        platform::runtime::ManualClock clock;
        tindrel::EngineRoot root(clock, nullptr);
        const auto platform = Engine::socialPlatform();
        // A cast to the wrong type gives null, so the three checks together pin down which kind
        // was chosen.
        EXPECT_EQ(std::dynamic_pointer_cast<tindrel::extensions::facebook::Facebook>(platform) != nullptr,
                  c.kind == Kind::Extension);
        EXPECT_EQ(std::dynamic_pointer_cast<tindrel::extensions::facebook::PageFacebook>(platform) != nullptr,
                  c.kind == Kind::Page);
        EXPECT_EQ(std::dynamic_pointer_cast<tindrel::social::NoPlatform>(platform) != nullptr, c.kind == Kind::None);
        // All of this is global. A page left over from the second row, for example, would turn the
        // third row's None into Page, and the record is a local of this pass.
        Engine::setSocialPlatform(nullptr);
        Engine::setPlatformProperties(nullptr);
        tindrel::extensions::facebook::Facebook::destroyInstance();
        tindrel::extensions::facebook::PageFacebook::destroyInstance();
        tindrel::extensions::ExtensionContext::setBridge(nullptr);
        tindrel::extensions::PageBridge::setInstance(nullptr);
    }
}

} // namespace
