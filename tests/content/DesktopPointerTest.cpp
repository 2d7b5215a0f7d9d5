// The game started on a copy of the built content as the entry point starts it, with the
// pointer driven through SDL's event queue: on a desktop the first-robot screen's "Select"
// button shows its hover state under the mouse and the wheel scrolls a scrolling container;
// with the settings file's "mobile" neither happens. On both, the asset cache is kept in the
// storage folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CoreEngine.hpp"
#include "app/RivetfallAndroid.hpp"
#include "app/RivetfallTindrel.hpp"
#include "app/SettingsFile.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "support/StartUpDriving.hpp"
#include "support/TempFolder.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/core/AssetCacheManagerMobile.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/screen/ScreenLayer.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ScrollingContainer.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

using testing_support::Script;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::ScrollingContainer;

struct Device {
    const char* name;
    bool mobileSetting; // "mobile": true in the settings file
};

/// The button's hover state, as ButtonBase numbers its states.
constexpr int STATE_HOVER = 1;

class DesktopPointerTest : public testing::TestWithParam<Device> {
  protected:
    DesktopPointerTest()
    {
        std::filesystem::copy(RIVETFALL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        if (GetParam().mobileSetting) {
            std::string text = testing_support::TempFolder::read(content / "settings.json");
            text.replace(text.find('{'), 1, "{\"mobile\": true,");
            std::ofstream(content / "settings.json", std::ios::trunc) << text;
        }
        platform::runtime::ApplicationOptions options;
        options.headless = true;
        options.fixedStep = true;
        options.storageDirectory = (folder.path() / "storage").string();
        application = std::make_unique<platform::runtime::Application>(options);
        // As the entry point makes the settings.
        const auto settings = app::SettingsFile::read((content / "settings.json").string());
        properties = std::make_unique<tindrel::TindrelProperties>(settings.mobile(), &application->nativeStage());
        app::RivetfallAndroid::fillProperties(*properties, application->storageDirectory());
        settings.applyTo(*properties);
        tindrel::analytics::AnalyticsManager::instance().addLogger(
            std::make_shared<testing_support::RecordingAnalyticsLogger>());
        tindrel::utils::Debugger::setSink([](const std::string&) {});
        const std::string path = content.string();
        engine = std::make_unique<app::RivetfallTindrel>(
            *properties, platformProperties,
            [path](const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers) {
                return std::make_shared<app::AndroidEngine>(clock, timers, path);
            },
            *application);
        engine->displayFramework().initializeRoot();
    }
    ~DesktopPointerTest() override
    {
        engine.reset();
        // The next start loads its files again, as a new run would.
        tindrel::data::StaticDataManager::dispose();
        tindrel::core::LayoutManager::instance().dispose();
        tindrel::core::AssetManager::instance().dispose();
        tindrel::analytics::AnalyticsManager::dispose();
        tindrel::utils::Debugger::setSink(nullptr);
        ButtonBase::setIsMobile(false);
    }

    /// Plays the steps once the start-up has shown the first-robot screen; false when it never did.
    bool playOnTheFirstScreen(std::vector<Script::Step> steps)
    {
        steps.insert(steps.begin(), {[this] { return selectButton() != nullptr; }, [] {}});
        const std::size_t count = steps.size();
        Script script(*application, std::move(steps), 1500);
        auto& loop = *engine->root()->gameLoop();
        loop.addUpdateable(script);
        application->run();
        loop.removeUpdateable(script);
        return script.stepsDone() == count;
    }
    std::shared_ptr<ButtonBase> selectButton() const
    {
        const auto screen = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
        if (!screen || screen->name() != "widget_botSelectionScreen")
            return nullptr;
        return screen->getLayoutItem<ButtonBase>("robotDisplay1.selectBtn");
    }
    /// A step that waits that many ticks.
    static Script::Step wait(int ticks)
    {
        return {[left = std::make_shared<int>(ticks)] { return --*left <= 0; }, [] {}};
    }
    platform::display::Stage& stage() const { return *engine->displayFramework().stage(); }

    testing_support::TempFolder folder;
    std::filesystem::path content = folder.path() / "content";
    std::unique_ptr<platform::runtime::Application> application;
    std::unique_ptr<tindrel::TindrelProperties> properties;
    tindrel::PlatformProperties platformProperties = app::RivetfallAndroid::makePlatformProperties("install-pointer");
    std::unique_ptr<app::RivetfallTindrel> engine;
};

} // namespace

TEST_P(DesktopPointerTest, TheMouseOverTheSelectButtonShowsItsHoverStateOnlyOnADesktop)
{
    int stateUnderThePointer = -1;
    int stateAfterThePointerLeft = -1;
    ASSERT_TRUE(playOnTheFirstScreen({
        // The screen may still be coming in: the pointer goes there once it has settled.
        wait(30),
        {[] { return true; },
         [this] {
             const auto r = selectButton()->getBounds(&stage());
             testing_support::queueMouseMove(r.x + r.width / 2, r.y + r.height / 2);
         }},
        wait(3),
        {[] { return true; },
         [&] {
             stateUnderThePointer = selectButton()->state();
             testing_support::queueMouseMove(5, 5);
         }},
        wait(3),
        {[] { return true; }, [&] { stateAfterThePointerLeft = selectButton()->state(); }},
    }));
    const bool desktop = !GetParam().mobileSetting;
    EXPECT_EQ(properties->isMobile, !desktop);
    EXPECT_EQ(stateUnderThePointer == STATE_HOVER, desktop) << "state " << stateUnderThePointer;
    EXPECT_NE(stateAfterThePointerLeft, STATE_HOVER);
    // What the game needs on every device: its refreshed files stay in the storage folder.
    EXPECT_NE(dynamic_cast<tindrel::core::AssetCacheManagerMobile*>(
                  &tindrel::core::AssetManager::instance().cacheManager()),
              nullptr);
}

TEST_P(DesktopPointerTest, AWheelNotchOverAScrollingContainerScrollsItOnlyOnADesktop)
{
    std::shared_ptr<ScrollingContainer> scroller;
    double panelY = 1;
    ASSERT_TRUE(playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             // No screen of the game scrolls yet: a container over the first-robot screen.
             tindrel::data::StaticDataManager::instance().addParsedStaticData(
                 tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>(),
                 std::make_shared<tindrel::data::LayoutData>(
                     "wheelTest", platform::runtime::Value::parse(R"({"layout": {
                         "classType": "com.quorvane.tindrel.ui.widget.ScrollingContainer", "id": "scroller",
                         "width": 400, "height": 300, "scrollX": false,
                         "items": [{"classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "id": "content",
                                    "width": 400, "height": 3000}]}})")));
             scroller = std::dynamic_pointer_cast<ScrollingContainer>(
                 tindrel::core::LayoutManager::instance().createLayout("wheelTest"));
             ScreenManager::instance().getLayer(ScreenManager::SCREEN_LAYER_DIALOG)->addChild(scroller);
             testing_support::queueMouseMove(200, 150);
             testing_support::queueWheel(-1);
         }},
        wait(3),
        {[] { return true; }, [&] { panelY = scroller->panel()->y(); }},
    }));
    if (GetParam().mobileSetting)
        EXPECT_EQ(panelY, 0) << "no wheel on a mobile device";
    else
        EXPECT_LT(panelY, 0) << "the content has moved up";
    scroller->removeFromParent(true);
}

INSTANTIATE_TEST_SUITE_P(Devices, DesktopPointerTest,
                         testing::Values(Device{"Desktop", false}, Device{"MobileSetting", true}),
                         [](const testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });
