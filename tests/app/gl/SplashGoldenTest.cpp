// The game's splash drawn on the software rasteriser through the engine's start-up road:
// first on the native overlay while the framework has no root, then as the root's image on
// the GPU stage. Both frames match the same golden image, so the hand-over does not show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/CoreEngine.hpp"
#include "app/RivetfallAndroid.hpp"
#include "app/RivetfallTindrel.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "platform/runtime/Application.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

TEST(SplashGoldenTest, TheSplashLooksTheSameOnTheOverlayAndOnTheStageAfterTheRootTookIt)
{
    const auto storage = std::filesystem::temp_directory_path() /
                         ("rivetfall-splash-golden-test-" + std::to_string(::getpid()));
    // A loading screen for the root to read, so that nothing but the splash shows.
    const auto content = storage / "content";
    std::filesystem::create_directories(content / "layouts/screen");
    std::ofstream(content / "layouts/screen/loadingScreen.json")
        << R"({"loadingScreen": {"layout": {"id": "loadingScreen", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"}}})";
    platform::runtime::ApplicationOptions options;
    options.storageDirectory = storage.string();
    platform::runtime::Application application(options);
    tindrel::TindrelProperties properties(true, &application.nativeStage());
    app::RivetfallAndroid::fillProperties(properties);
    auto platformProperties = app::RivetfallAndroid::makePlatformProperties("install-golden");
    tindrel::utils::Debugger::setSink([](const std::string&) {});
    {
        app::RivetfallTindrel engine(
            properties, platformProperties,
            [content](const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers) {
                return std::make_shared<app::AndroidEngine>(clock, timers, content.string());
            },
            application);
        auto& framework = engine.displayFramework();
        ASSERT_NE(framework.context(), nullptr);
        const auto expectGolden = [&](const char* when) {
            SCOPED_TRACE(when);
            framework.drawFrame();
            const auto picture = platform::display::Screenshot::capture(*framework.context());
            const auto result = platform::display::GoldenImage::compareWithFile(
                picture, gltest::fixturePath("golden/app_splash.png"), gltest::goldenOutputDirectory(), 2, 0);
            EXPECT_TRUE(result.matches) << result.message;
        };
        ASSERT_NE(engine.splash(), nullptr);
        expectGolden("on the overlay");

        framework.initializeRoot();
        ASSERT_EQ(engine.splash(), nullptr);
        ASSERT_NE(static_cast<app::CoreEngine*>(engine.root())->splash(), nullptr);
        EXPECT_FALSE(framework.nativeOverlay().hasVisibleContent());
        expectGolden("on the stage");
    }
    tindrel::utils::Debugger::setSink(nullptr);
    std::filesystem::remove_all(storage);
}

} // namespace
