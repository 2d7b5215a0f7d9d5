#pragma once
// The game started on a copy of the built content as the entry point starts it (the settings
// file decides whether it behaves as a mobile device), for tests that drive it through SDL's
// event queue once the start-up has shown the first-robot screen.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CoreEngine.hpp"
#include "app/RivetfallAndroid.hpp"
#include "app/RivetfallTindrel.hpp"
#include "app/SettingsFile.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "support/StartUpDriving.hpp"
#include "support/TempFolder.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/transition/TransitionBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace content::testing {

class StartedGame {
  public:
    /// With mobileSetting, the copied settings file says "mobile": true; without headless the
    /// game draws in a window (SDL's offscreen driver in the tests).
    StartedGame(bool mobileSetting, bool headless)
    {
        std::filesystem::copy(RIVETFALL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        // Each test starts a fresh game for its own purpose: the first-time tutorial stays off,
        // as --no-tutorial keeps it off for the game's test runs.
        rivetfall::data::TweakableData::setOverride("tutorialEnabled", platform::runtime::Value(false));
        if (mobileSetting) {
            std::string text = testing_support::TempFolder::read(content / "settings.json");
            text.replace(text.find('{'), 1, "{\"mobile\": true,");
            std::ofstream(content / "settings.json", std::ios::trunc) << text;
        }
        platform::runtime::ApplicationOptions options;
        options.headless = headless;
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
    ~StartedGame()
    {
        engine.reset();
        // The next start loads its files again, as a new run would.
        tindrel::data::StaticDataManager::dispose();
        tindrel::core::LayoutManager::instance().dispose();
        tindrel::core::AssetManager::instance().dispose();
        tindrel::analytics::AnalyticsManager::dispose();
        tindrel::utils::Debugger::setSink(nullptr);
        tindrel::ui::widget::ButtonBase::setIsMobile(false);
        rivetfall::data::TweakableData::setOverride("tutorialEnabled", platform::runtime::Value());
    }
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;

    /// Plays the steps once the start-up has shown the first-robot screen and it has come in;
    /// false when it never did.
    bool playOnTheFirstScreen(std::vector<testing_support::Script::Step> steps, int tickLimit = 1500)
    {
        steps.insert(steps.begin(), {[this] { return selectButton() != nullptr && firstScreenHasComeIn(); }, [] {}});
        const std::size_t count = steps.size();
        testing_support::Script script(*application, std::move(steps), tickLimit);
        auto& loop = *engine->root()->gameLoop();
        loop.addUpdateable(script);
        application->run();
        loop.removeUpdateable(script);
        return script.stepsDone() == count;
    }
    /// The first-robot screen's "Select" button, while that screen is the menu layer's.
    std::shared_ptr<tindrel::ui::widget::ButtonBase> selectButton() const
    {
        using tindrel::core::ScreenManager;
        const auto screen = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
        if (!screen || screen->name() != "widget_botSelectionScreen")
            return nullptr;
        return screen->getLayoutItem<tindrel::ui::widget::ButtonBase>("robotDisplay1.selectBtn");
    }
    /// Whether the menu layer's screen has finished its in-transition.
    static bool firstScreenHasComeIn()
    {
        using tindrel::core::ScreenManager;
        const auto screen = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
        const auto fade = screen ? screen->inTransition() : nullptr;
        return !fade || (fade->currentRun() > 0 && !fade->isStarted());
    }
    /// A step that waits until a screen of class T is the menu layer's and has come in.
    template <class T> static testing_support::Script::Step menuScreenHasComeIn()
    {
        return {[] {
                    using tindrel::core::ScreenManager;
                    return std::dynamic_pointer_cast<T>(ScreenManager::instance().getCurrentScreen(
                               ScreenManager::SCREEN_LAYER_MENU)) != nullptr &&
                           firstScreenHasComeIn();
                },
                [] {}};
    }
    /// A step that waits that many ticks.
    static testing_support::Script::Step wait(int ticks)
    {
        return {[left = std::make_shared<int>(ticks)] { return --*left <= 0; }, [] {}};
    }
    platform::display::Framework& framework() const { return engine->displayFramework(); }
    platform::display::Stage& stage() const { return *framework().stage(); }

    testing_support::TempFolder folder;
    std::filesystem::path content = folder.path() / "content";
    std::unique_ptr<platform::runtime::Application> application;
    std::unique_ptr<tindrel::TindrelProperties> properties;
    tindrel::PlatformProperties platformProperties = app::RivetfallAndroid::makePlatformProperties("install-pointer");
    std::unique_ptr<app::RivetfallTindrel> engine;
};

} // namespace content::testing
