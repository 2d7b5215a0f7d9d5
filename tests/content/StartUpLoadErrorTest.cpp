// The game's start-up on a copy of the built content with one data file damaged: the load stops
// with the error on the native overlay, reported once as an uncaught error, and the player's
// taps on its buttons (through SDL's event queue) either load the game once the file is mended
// or end the run with a failure status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CoreEngine.hpp"
#include "support/StartUpDriving.hpp"
#include "app/RivetfallAndroid.hpp"
#include "app/RivetfallTindrel.hpp"
#include "app/SettingsFile.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/runtime/Application.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "support/TempFolder.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/native/NativeChoiceDialog.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

using platform::runtime::Value;
using tindrel::ui::native::NativeChoiceDialog;

using RecordingLogger = testing_support::RecordingAnalyticsLogger;
using testing_support::Script;

// Queues the click at the middle of the rectangle: x 100 and width 60 give 130.
void click(const platform::display::Rectangle& r)
{
    testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
}

// Each test works on its own copy of the content, so damaging a file leaves the built one whole.
// The order is damage(), then start(), then play(): the engine must not be made before the file is
// broken, and play() needs the root that start() sets up.
class StartUpLoadErrorTest : public testing::Test {
  protected:
    StartUpLoadErrorTest()
    {
        std::filesystem::copy(RIVETFALL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        platform::runtime::ApplicationOptions options;
        options.headless = true;
        options.fixedStep = true;
        // Storage inside the test's own folder starts without a save, which lets a test check that
        // none was written.
        options.storageDirectory = (folder.path() / "storage").string();
        // Made before the properties, which take the address of its native stage.
        application = std::make_unique<platform::runtime::Application>(options);
        properties = std::make_unique<tindrel::TindrelProperties>(true, &application->nativeStage());
        app::RivetfallAndroid::fillProperties(*properties);
        app::SettingsFile::read((content / "settings.json").string()).applyTo(*properties);
        // The logger must be in place before the engine starts, or the load error's report would
        // not reach `records`.
        tindrel::analytics::AnalyticsManager::instance().addLogger(logger);
        tindrel::utils::Debugger::setSink([](const std::string&) {});
        // The start-up reaches the first-robot screen, not the first-time tutorial.
        rivetfall::data::TweakableData::setOverride("tutorialEnabled", platform::runtime::Value(false));
    }
    ~StartUpLoadErrorTest() override
    {
        // Overrides are static and outlast the fixture, so an empty Value replaces the one set in
        // the constructor.
        rivetfall::data::TweakableData::setOverride("tutorialEnabled", platform::runtime::Value());
        // The engine goes first, while the application and properties it was built on still exist
        // and before the singletons below are disposed.
        engine.reset();
        // The next start loads its files again, as a new run would.
        tindrel::data::StaticDataManager::dispose();
        tindrel::core::LayoutManager::instance().dispose();
        tindrel::core::AssetManager::instance().dispose();
        // Drops the manager that was given this test's logger, so the next test adds its own to a
        // new one.
        tindrel::analytics::AnalyticsManager::dispose();
        tindrel::utils::Debugger::setSink(nullptr);
    }

    // Returns void because ASSERT_NE can only be used in a function without a result.
    void start()
    {
        const std::string path = content.string();
        // The factory captures the path by value, so it does not depend on this function's local
        // variable.
        engine = std::make_unique<app::RivetfallTindrel>(
            *properties, platformProperties,
            [path](const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers) {
                return std::make_shared<app::AndroidEngine>(clock, timers, path);
            },
            *application);
        engine->displayFramework().initializeRoot();
        ASSERT_NE(engine->root(), nullptr);
    }
    /// Runs the script; gives the run's exit status and how many steps were played.
    std::pair<int, std::size_t> play(std::vector<Script::Step> steps, int limit = 1200)
    {
        // The script is a local that the loop refers to while running, so it is removed again
        // below before it goes out of scope.
        Script script(*application, std::move(steps), limit);
        auto& loop = *engine->root()->gameLoop();
        loop.addUpdateable(script);
        const int code = application->run();
        loop.removeUpdateable(script);
        return {code, script.stepsDone()};
    }
    // Searches the overlay afresh on every call, so it gives null before the dialog appears and
    // again once it has been taken down.
    NativeChoiceDialog* dialog() const
    {
        const auto& overlay = engine->displayFramework().nativeOverlay();
        for (int i = 0; i < overlay.numChildren(); ++i)
            if (auto* d = dynamic_cast<NativeChoiceDialog*>(overlay.getChildAt(i).get()))
                return d;
        return nullptr;
    }
    // An empty string means that the menu layer has no screen yet, which the retry test uses as
    // its wait condition.
    std::string menuScreen() const
    {
        const auto screen =
            tindrel::core::ScreenManager::instance().getCurrentScreen(tindrel::core::ScreenManager::SCREEN_LAYER_MENU);
        return screen ? screen->name() : "";
    }
    // Counts records whose source and reason both match exactly, so that a test can tell one
    // report from a repeated one.
    long uncaught(const std::string& reason) const
    {
        return std::count_if(logger->records.begin(), logger->records.end(), [&reason](const Value& r) {
            return r.get("source").toString() == "Uncaught" && r.get("reason").toString() == reason;
        });
    }
    // Leaves the file in place but cuts its JSON off inside an open array, so parsing fails rather
    // than finding the file. The temporary stream closes at the end of the statement, so the text
    // is written before start() runs.
    void damage(const std::string& file) { std::ofstream(content / file, std::ios::trunc) << "{\"robots\": ["; }

    // Declared ahead of `content`, whose initializer uses its path.
    testing_support::TempFolder folder;
    std::filesystem::path content = folder.path() / "content";
    std::unique_ptr<platform::runtime::Application> application;
    std::unique_ptr<tindrel::TindrelProperties> properties;
    tindrel::PlatformProperties platformProperties = app::RivetfallAndroid::makePlatformProperties("install-damaged");
    // Shared with the analytics manager, so the records it collects can be read here.
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::unique_ptr<app::RivetfallTindrel> engine;
};

TEST_F(StartUpLoadErrorTest, ADamagedDataFileIsShownAndReportedAndARetryLoadsTheGameOnceTheFileIsMended)
{
    damage("data/robots.json");
    start();
    // Copied while the dialog is up, since it is gone by the time the expectations run.
    std::string title, message;
    // Starts as true so that the expectation below fails if the step that sets it is never played.
    bool playerLoadedAtTheError = true;
    long reportsBeforeRetry = 0;
    const auto [code, steps] = play({
        {[this] { return dialog() != nullptr; },
         [&] {
             title = dialog()->title();
             message = dialog()->message();
             playerLoadedAtTheError = rivetfall::core::Rivetfall::instance().playerInfoLoaded();
         }},
        // The report comes on a pass of its own, right after; then the player mends the file
        // and taps Retry.
        {[this] { return uncaught("Error loading asset data") > 0; },
         [&] {
             reportsBeforeRetry = uncaught("Error loading asset data");
             // The damaged copy still exists, so without overwrite_existing the copy would throw.
             std::filesystem::copy_file(std::string(RIVETFALL_CONTENT_DIR) + "/data/robots.json",
                                        content / "data/robots.json", std::filesystem::copy_options::overwrite_existing);
             // Button 0 is Retry, and the file is mended before the tap because the tap starts the
             // load again.
             click(dialog()->buttonBounds(0));
         }},
        {[this] { return !menuScreen().empty(); }, [] {}},
    });
    EXPECT_EQ(code, 0);
    // Three steps mean that the dialog, the report and the menu screen each came before the tick
    // limit.
    ASSERT_EQ(steps, 3u);
    EXPECT_EQ(title, "Rivetfall could not load");
    EXPECT_EQ(message, "Error loading asset data\ndata/robots.json");
    EXPECT_FALSE(playerLoadedAtTheError);
    EXPECT_EQ(reportsBeforeRetry, 1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(menuScreen(), "widget_botSelectionScreen");
    EXPECT_TRUE(rivetfall::core::Rivetfall::instance().playerInfoLoaded());
    // Still one, as before the retry: the second load added no report.
    EXPECT_EQ(uncaught("Error loading asset data"), 1);
}

TEST_F(StartUpLoadErrorTest, ATapOnExitEndsTheRunWithAFailureStatusAndLeavesNoSave)
{
    damage("data/robots.json");
    start();
    // The second step's condition is never true, so the script cannot finish by itself. One step
    // played together with status 1 therefore shows that the tap on button 1 ended the run.
    const auto [code, steps] = play({{[this] { return dialog() != nullptr; }, [this] { click(dialog()->buttonBounds(1)); }},
                                     {[] { return false; }, [] {}}});
    EXPECT_EQ(steps, 1u);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "storage" / "save.dat"));
}

} // namespace
