// The currency HUD from the built layout "playerInfoWidget", on a screen of the started game's
// dialog layer: its balances follow the player record's change events, and its lives timer,
// redrawn every frame, shows the whole time left in its largest unit while lives are below the
// maximum, and a full bar without a timer at the maximum.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "rivetfall/ui/widget/PlayerInfoWidget.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::data::player::PlayerInfo;
using rivetfall::ui::widget::PlayerInfoWidget;
using testing::ElementsAre;
using tindrel::core::ScreenManager;

/// What the HUD shows: the four balances, the timer (or "hidden") and the bar's progress.
struct Shown {
    // In the order bot bucks, qbits, keys, lives, where the qbits come from the item "premiumTxt".
    std::vector<std::string> balances;
    std::string timer;
    double bar = -1;
    // Compares the bar's doubles exactly, so expected values have to be computed by the same
    // division as the widget's, not typed in rounded.
    bool operator==(const Shown&) const = default;
    // Lets the test library print readable values when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const Shown& s)
    {
        out << "{";
        for (const auto& b : s.balances)
            out << b << " ";
        return out << "| " << s.timer << " | " << s.bar << "}";
    }
};

TEST(PlayerInfoWidget, FollowsTheBalancesAndCountsDownToTheNextLife)
{
    StartedGame game{false, true};
    std::shared_ptr<PlayerInfoWidget> hud;
    // This and `hud` stay null until the first step fills them, so the lambdas below may be called
    // from later steps but not while the script is being built.
    PlayerInfo* player = nullptr;
    // The cast is to a reference, so an item of another type throws instead of giving a null
    // pointer.
    const auto text = [&](const std::string& id) {
        return dynamic_cast<tindrel::ui::widget::TextField&>(*hud->getLayoutItem(id)).getText();
    };
    // A hidden timer is reported as "hidden" whatever text it holds, so a leftover text can't
    // affect the comparison.
    const auto shown = [&] {
        const auto timer = hud->getLayoutItem("timerTxt");
        return Shown{
            {text("botBucksTxt"), text("premiumTxt"), text("keysTxt"), text("livesTxt")},
            timer->visible() ? text("timerTxt") : "hidden",
            dynamic_cast<tindrel::ui::widget::IProgressBar&>(*hud->getLayoutItem("liveTimerProgressBar")).progress()};
    };
    // Read once the game has loaded its data.
    std::int64_t interval = 0;
    // One life short of the maximum, with `left` milliseconds to go to the next.
    const auto lifeIn = [&](std::int64_t left) -> testing_support::Script::Step {
        return {[] { return true; },
                [&, left] {
                    // Takes lives until one is missing: from 5 it stops at 4, and on the second
                    // call it does nothing.
                    while (player->lives() >= rivetfall::data::TweakableData::getIntData("maxLives"))
                        player->decreaseLife();
                    // Moves the life timer by the difference between the wanted elapsed time,
                    // interval - left, and the present one. The step may be negative: going from
                    // 59,999 to 60,000 left with the timer unmoved in between gives -1.
                    player->applyMillisToLives(interval - left - player->currentLifeTimer());
                }};
    };
    std::vector<Shown> frames;
    // One step used several times; each use adds the state of that moment, so the expected list
    // follows the order of the script.
    const testing_support::Script::Step note{[] { return true; }, [&] { frames.push_back(shown()); }};
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             player = rivetfall::core::Rivetfall::instance().playerInfo();
             interval = rivetfall::data::TweakableData::getIntData("millisBetweenLives");
             player->setBotBucks(250);
             player->setQbits(12);
             player->setKeys(3);
             // Adding the whole maximum fills the lives from any starting count, so the test does
             // not depend on how many the record begins with.
             player->increaseLife(rivetfall::data::TweakableData::getIntData("maxLives"));
             // The HUD is a widget and not a screen, so a plain screen carries it onto the layer.
             auto holder = std::make_shared<tindrel::ui::screen::ScreenBase>();
             hud = std::dynamic_pointer_cast<PlayerInfoWidget>(
                 tindrel::core::LayoutManager::instance().createLayout("playerInfoWidget"));
             holder->addChild(hud);
             ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, holder);
         }},
        StartedGame::wait(2),
        note,
        {[] { return true; },
         [&] {
             player->setBotBucks(1234);
             player->setQbits(0);
             player->setKeys(17);
         }},
        note,
        lifeIn(59'999),
        note,
        lifeIn(60'000),
        note,
        {[] { return true; }, [&] { player->increaseLife(); }},
        note,
    }));
    // The bar shows the share of the interval that has passed: with an interval of 600,000 and
    // 60,000 left it would be 0.9.
    const double minuteShort = static_cast<double>(interval - 60'000) / interval;
    // The two timer cases lie on either side of the change of unit: 59,999 ms is cut down to "59
    // s" and not rounded up, while 60,000 ms is already "1 min".
    EXPECT_THAT(frames,
                ElementsAre(Shown{{"250", "12", "3", "5"}, "hidden", 1}, Shown{{"1234", "0", "17", "5"}, "hidden", 1},
                            Shown{{"1234", "0", "17", "4"}, "59 s", static_cast<double>(interval - 59'999) / interval},
                            Shown{{"1234", "0", "17", "4"}, "1 min", minuteShort},
                            Shown{{"1234", "0", "17", "5"}, "hidden", 1}));
}

} // namespace

namespace {

TEST(PlayerInfoWidget, EachButtonOpensTheStoreOnItsTab)
{
    StartedGame game{false, true};
    std::shared_ptr<PlayerInfoWidget> hud;
    std::vector<std::string> opened;
    // Null while the HUD's own screen is on top, since that is a plain screen, so the same lambda
    // tells both that the store has opened and that it has gone.
    const auto store = [] {
        return std::dynamic_pointer_cast<rivetfall::ui::screen::menu::StoreScreen>(
            ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
    };
    std::vector<testing_support::Script::Step> steps{
        {[] { return true; },
         [&] {
             auto holder = std::make_shared<tindrel::ui::screen::ScreenBase>();
             hud = std::dynamic_pointer_cast<PlayerInfoWidget>(
                 tindrel::core::LayoutManager::instance().createLayout("playerInfoWidget"));
             holder->addChild(hud);
             ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, holder);
         }},
        StartedGame::wait(2)};
    // The buttons share one game and one HUD, so each round must close the store again before the
    // next click.
    for (const char* button : {"storeButton", "livesButton", "botBucksButton", "premiumButton", "keysButton"}) {
        // `hud` is captured by reference because it is still null when the steps are built, while
        // `button` is copied because it changes with each round.
        steps.push_back({[] { return true; },
                         [&game, &hud, button] {
                             const auto r = hud->getLayoutItem(button)->getBounds(&game.stage());
                             testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
                         }});
        steps.push_back({[&store] { return store() != nullptr; }, [] {}});
        steps.push_back({[] { return true; },
                         [&] {
                             // The tab is read before the pop, while store() still finds the
                             // screen.
                             opened.push_back(store()->selectedTab());
                             ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_DIALOG);
                         }});
        steps.push_back({[&store] { return store() == nullptr; }, [] {}});
        // The store fades out before the HUD takes clicks again.
        steps.push_back(StartedGame::wait(20));
    }
    ASSERT_TRUE(game.playOnTheFirstScreen(steps));
    // In the order of the clicks; the general store button and the lives button both lead to the
    // lives tab.
    EXPECT_THAT(opened, ElementsAre("tabLives", "tabLives", "tabBotBucks", "tabQBits", "tabKeys"));
}

} // namespace
