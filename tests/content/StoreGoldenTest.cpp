// The store's four tabs and the need-more dialog for moves as a player on the desktop sees them
// in the started game, drawn in a window and compared with golden images.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GoldenFrames.hpp"
#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/ui/screen/NeedMoreDialog.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"

namespace {

using content::testing::drawnFrameAgainstGolden;
using content::testing::StartedGame;
using rivetfall::ui::screen::NeedMoreDialog;
using rivetfall::ui::screen::menu::StoreScreen;
using testing_support::Script;
using tindrel::core::ScreenManager;

// Looks at the dialog layer only. Callers cast the result, and the cast gives null both for a null
// pointer and for a screen of another type, so a step's condition can poll it until the expected
// screen is on top.
std::shared_ptr<tindrel::ui::screen::ScreenBase> top()
{
    return ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG);
}

// A step pairs a condition with an action. This condition holds at once, so the action runs as
// soon as the script reaches the step.
Script::Step act(std::function<void()> action)
{
    return {[] { return true; }, std::move(action)};
}

// The whole run is first built as a list of steps and nothing is drawn until playOnTheFirstScreen
// plays it, so each lambda must look screens up when it runs, not when it is made.
TEST(StoreDrawn, EachStoreTabAndTheNeedMoreDialogLookAsTheirGoldenImages)
{
    StartedGame game{false, false};
    // Names the goldens whose frame steps really ran; the count at the end catches a script that
    // left some out.
    std::vector<std::string> taken;
    const auto frame = [&](const std::string& golden) {
        // The golden's name is copied because the parameter is gone by the time the step runs; the
        // game and the list are locals of the test and outlive the script.
        return act([&game, &taken, golden] {
            const auto result = drawnFrameAgainstGolden(game, golden, 0);
            // EXPECT rather than ASSERT, so a frame that differs is reported with its message and
            // the remaining frames are still compared.
            EXPECT_TRUE(result.matches) << result.message;
            taken.push_back(golden);
        });
    };
    std::vector<Script::Step> steps{
        act([] {
            auto* player = rivetfall::core::Rivetfall::instance().playerInfo();
            // The balances decide which entries are drawn greyed. By the prices StoreScreenTest
            // expects, 14 qbits cover lives at 8 and 12 and one key at 6, but not five keys at 25.
            player->setQbits(14);
            player->setBotBucks(250);
            ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG,
                                                 tindrel::core::LayoutManager::instance().createScreen("storeScreen"));
        }),
        {[] { return std::dynamic_pointer_cast<StoreScreen>(top()) != nullptr; }, [] {}},
        StartedGame::wait(15),
    };
    const std::vector<std::pair<std::string, std::string>> tabs{
        {StoreScreen::STORE_TAB_LIVES, "store_tab_lives.png"},
        {StoreScreen::STORE_TAB_BOT_BUCKS, "store_tab_bot_bucks.png"},
        {StoreScreen::STORE_TAB_QBITS, "store_tab_qbits.png"},
        {StoreScreen::STORE_TAB_KEYS, "store_tab_keys.png"}};
    for (const auto& [tab, golden] : tabs) {
        // The cast is used without a null check, so this step relies on the earlier one that waits
        // for the store to be on top.
        steps.push_back(act([tab] { std::dynamic_pointer_cast<StoreScreen>(top())->showTab(tab); }));
        steps.push_back(StartedGame::wait(2));
        steps.push_back(frame(golden));
    }
    steps.insert(steps.end(), {act([] {
                                   // The store is taken off the layer first, so it does not lie
                                   // beneath the dialog in the last frame.
                                   ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_DIALOG);
                                   ScreenManager::instance().pushScreen(
                                       ScreenManager::SCREEN_LAYER_DIALOG,
                                       tindrel::core::LayoutManager::instance().createScreen(NeedMoreDialog::LAYOUT),
                                       [](const ScreenManager::Screen& shown) {
                                           // The dialog is set up inside the push callback, so no
                                           // separate step has to find it first.
                                           if (auto* dialog = dynamic_cast<NeedMoreDialog*>(shown.get()))
                                               dialog->setupDialog(NeedMoreDialog::NEED_MORE_TYPE_MOVES, 3, 5, {}, {},
                                                                   {});
                                       });
                               }),
                               {[] { return std::dynamic_pointer_cast<NeedMoreDialog>(top()) != nullptr; }, [] {}},
                               // Slid in and settled.
                               StartedGame::wait(30),
                               frame("need_more_moves_dialog.png")});
    ASSERT_TRUE(game.playOnTheFirstScreen(steps));
    // Four tabs and the dialog make five.
    EXPECT_EQ(taken.size(), 5u);
}

} // namespace

namespace {

TEST(StoreDrawn, TheOptionsDialogShowsTheSocialButtonUnderContinue)
{
    StartedGame game{false, false};
    // Set only by the comparing step, so the test cannot pass without having compared the frame.
    bool compared = false;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        act([] {
            ScreenManager::instance().pushScreen(
                ScreenManager::SCREEN_LAYER_DIALOG,
                tindrel::core::LayoutManager::instance().createScreen("settingsScreen"));
        }),
        {[] { return top() && top()->getLayoutItem("facebookLogin") != nullptr; }, [] {}},
        StartedGame::wait(15),
        act([&] {
            // Drawn only after the condition above has found the facebookLogin item in the top
            // screen and the wait has passed.
            const auto result = drawnFrameAgainstGolden(game, "options_social_button.png", 0);
            EXPECT_TRUE(result.matches) << result.message;
            compared = true;
        }),
    }));
    EXPECT_TRUE(compared);
}

} // namespace
