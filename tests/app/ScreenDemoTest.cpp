/*
 * Runs the screen demo on a layout file and follows its screen through the dialog layer: first a
 * proxy, then the real screen, then nothing once the demo has popped it. The loop, the root, the
 * ticks and the captured log lines come from ScreenWorld.
 */
#include "app/ScreenDemo.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/screen/ProxyScreen.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"

using testing::ElementsAre;
using testing::IsEmpty;
using app::ScreenDemo;
using tindrel::core::ScreenManager;
using tindrel::ui::testing::ScreenWorld;

namespace {

class ScreenDemoTest : public ScreenWorld, public testing::Test {
  protected:
    static std::string fixture(const std::string& name)
    {
        // Without the variable the path is relative, so the tests must then be started from the
        // folder that contains tests.
        const char* dir = std::getenv("RIVETFALL_TEST_FIXTURES");
        return std::string(dir ? dir : "tests/fixtures") + "/layouts/" + name;
    }
    std::vector<std::string> demoLines() const
    {
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.starts_with("[INFO][ScreenDemo]"))
                found.push_back(line.substr(18));
        return found;
    }
};

} // namespace

TEST_F(ScreenDemoTest, PushesTheLayoutsScreenPopsItAndLogsTheLayerEvents)
{
    const auto demo = ScreenDemo::run(loop, *root, fixture("screenDemo.json"), 5);
    // The layout was not preloaded: a proxy stands in until the next ticks.
    EXPECT_NE(std::dynamic_pointer_cast<tindrel::ui::screen::ProxyScreen>(
                  manager().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG)),
              nullptr);
    // Two ticks are enough for the real screen to take the proxy's place.
    tick(33);
    tick(33);
    const auto dialog = manager().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), "widget_screenDemo");
    EXPECT_NE(dialog->getLayoutItem("panel"), nullptr);
    // Centred within the screen by its layout's alignment.
    EXPECT_EQ(dialog->x(), 440);
    EXPECT_EQ(dialog->y(), 280);

    // Gives the demo time to pop its screen by itself; the test never asks for it.
    for (int i = 0; i < 60; ++i)
        tick(33);
    EXPECT_TRUE(demo->popped());
    EXPECT_THAT(layer(ScreenManager::SCREEN_LAYER_DIALOG)->screens(), IsEmpty());
    // The order is part of the check: the real screen is announced before the proxy is removed,
    // and it is added only after that.
    EXPECT_THAT(demoLines(),
                ElementsAre(" SCREEN_LAYER_REVEALED SCREEN_LAYER_DIALOG",
                            " SCREEN_ADDED [object ProxyScreen] on SCREEN_LAYER_DIALOG",
                            " Screen available: [object ScreenBase] widget_screenDemo",
                            " SCREEN_REMOVED [object ProxyScreen] on SCREEN_LAYER_DIALOG",
                            " SCREEN_ADDED [object ScreenBase] widget_screenDemo on SCREEN_LAYER_DIALOG",
                            " SCREEN_REMOVED [object ScreenBase] widget_screenDemo on SCREEN_LAYER_DIALOG"));
}

TEST_F(ScreenDemoTest, AFileThatCannotBeReadIsAnError)
{
    // The error must come out of run itself, not on a later tick.
    EXPECT_THROW(ScreenDemo::run(loop, *root, fixture("noSuchFile.json")), platform::runtime::Error);
}
