// The first-robot and home screens drawn in a window on a copy of the built content, as a player
// sees them on a first start: the starter robot on its pedestal in the slot with its greeting in
// the speech bubble and the tap hint, then, after a click on Select, home with the robot, its
// name, level, class and experience. The frames are compared with golden images.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/HomeScreen.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/transition/TransitionBase.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::ui::screen::BotSelectionScreen;
using rivetfall::ui::screen::menu::HomeScreen;
using testing_support::Script;
using tindrel::core::ScreenManager;

/// Pixels a frame may differ in: how fast worker threads hand over what they load can move the
/// robot's idle loop by a tick. Fewer than a missing name or number would change.
constexpr int DIFFERING_PIXELS = 1500;

std::shared_ptr<tindrel::ui::screen::ScreenBase> menuScreen()
{
    return ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
}

TEST(FirstRobotAndHomeDrawn, TheStarterRobotGreetsInItsSlotAndStandsAtHomeWithItsNameAndExperience)
{
    StartedGame game{false, false};
    game.framework().setDrawEvery(1000);
    BotSelectionScreen::setNameRandom(std::make_shared<tindrel::utils::Random>(7));
    std::vector<std::string> taken;
    const auto frame = [&](const std::string& golden) -> Script::Step {
        return {[] { return true; },
                [&game, &taken, golden] {
                    using namespace platform::display;
                    game.framework().drawFrame();
                    const auto result = GoldenImage::compareWithFile(
                        Screenshot::capture(*game.framework().context()), gltest::fixturePath("golden/" + golden),
                        gltest::goldenOutputDirectory(), 3, DIFFERING_PIXELS);
                    EXPECT_TRUE(result.matches) << golden << ": " << result.message;
                    taken.push_back(golden);
                }};
    };
    ASSERT_TRUE(game.playOnTheFirstScreen({
        // The introduction has typed its greeting and waits for the tap: the hint is in.
        {[] {
             const auto screen = std::dynamic_pointer_cast<BotSelectionScreen>(menuScreen());
             const auto hint = screen ? screen->getLayoutItem(BotSelectionScreen::TAP_HINT) : nullptr;
             return hint && hint->visible() && hint->alpha() >= 1;
         },
         [] {}},
        StartedGame::wait(10),
        frame("first_robot_greeting.png"),
        {[] { return true; },
         [&game] {
             const auto r = game.selectButton()->getBounds(&game.stage());
             testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
         }},
        {[] {
             const auto home = std::dynamic_pointer_cast<HomeScreen>(menuScreen());
             const auto fade = home ? home->inTransition() : nullptr;
             return fade && fade->currentRun() > 0 && !fade->isStarted();
         },
         [] {}},
        StartedGame::wait(10),
        frame("home_with_robot.png"),
    }));
    BotSelectionScreen::setNameRandom(nullptr);
    EXPECT_EQ(taken.size(), 2u);
}

} // namespace
