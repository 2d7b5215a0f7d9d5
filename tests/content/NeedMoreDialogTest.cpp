// The need-more dialog from the built layout in the started game, driven by mouse clicks through
// SDL's event queue, over a scripted social platform (or the one the desktop has): buying with
// qbits, or the store when they are short, the log-in and the invitation as the social way out,
// declining, and the reward texts of each kind of shortage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/social/FacebookFriend.hpp"
#include "rivetfall/social/FacebookManager.hpp"
#include "rivetfall/ui/screen/NeedMoreDialog.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "support/ScriptedSocialPlatform.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/ui/widget/ToggleButton.hpp"

namespace {

using content::testing::StartedGame;
using platform::runtime::Value;
using rivetfall::social::FacebookManager;
using rivetfall::ui::screen::NeedMoreDialog;
using rivetfall::ui::screen::menu::StoreScreen;
using testing::ElementsAre;
using testing_support::Script;
using tindrel::core::ScreenManager;

// Null covers two cases: the dialog layer is empty, or a screen of another type is on top there. A
// test that waits for null therefore takes a covered dialog for a closed one.
std::shared_ptr<NeedMoreDialog> shownDialog()
{
    return std::dynamic_pointer_cast<NeedMoreDialog>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
}

// The store opens on the same layer as the dialog, so while it is on top shownDialog() gives null,
// and the other way round.
std::shared_ptr<StoreScreen> shownStore()
{
    return std::dynamic_pointer_cast<StoreScreen>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
}

// Each test builds its whole script first and then hands it to play(). The steps run inside that
// call and reach the fixture through captured pointers and references, so anything that depends on
// the running game is read in a step or after play(), not while the script is being put together.
class NeedMoreDialogTest : public ::testing::Test {
  protected:
    // The pointer is dereferenced unchecked, so the player record must exist by the time of the
    // call.
    rivetfall::data::player::PlayerInfo& player() const { return *rivetfall::core::Rivetfall::instance().playerInfo(); }
    static int price() { return rivetfall::data::TweakableData::getIntData("needMoreDialogPurchaseQBitsCost"); }

    /// Puts the scripted platform in the engine's slot and starts the social manager afresh.
    Script::Step useScriptedPlatform(bool sessionOpen)
    {
        // The order matters: the session flag and the engine's slot are set before the old manager
        // goes, so the manager created next starts with both in place. Use this step ahead of
        // open().
        return act([this, sessionOpen] {
            platform->sessionOpen = sessionOpen;
            tindrel::Engine::setSocialPlatform(platform);
            FacebookManager::destroyInstance();
        });
    }
    /// Opens the dialog for the kind of shortage, as the battle does, noting each callback.
    Script::Step open(int type = NeedMoreDialog::NEED_MORE_TYPE_MOVES)
    {
        // The type is captured by value because the step runs long after open() has returned.
        return act([this, type] {
            ScreenManager::instance().pushScreen(
                ScreenManager::SCREEN_LAYER_DIALOG,
                tindrel::core::LayoutManager::instance().createScreen(NeedMoreDialog::LAYOUT),
                [this, type](const ScreenManager::Screen& shown) {
                    // The set-up waits for the callback of pushScreen, which hands over the screen
                    // that was pushed. The 3 is the social reward and the 5 the purchased one: for
                    // moves the labels read "+3 moves" and "+5 moves".
                    if (auto* dialog = dynamic_cast<NeedMoreDialog*>(shown.get()))
                        dialog->setupDialog(
                            type, 3, 5, [this] { heard.push_back("social"); }, [this] { heard.push_back("purchase"); },
                            [this] { heard.push_back("decline"); });
                });
        });
    }
    /// Waits for the dialog to be there and to have slid in.
    static std::vector<Script::Step> shown()
    {
        // The wait for the dialog comes first because the steps after it dereference shownDialog()
        // unchecked. The pause then lets the slide end, since click() aims at the bounds of that
        // moment.
        return {{[] { return shownDialog() != nullptr; }, [] {}}, StartedGame::wait(25)};
    }
    Script::Step click(const std::string& id)
    {
        // The bounds are looked up when the step runs, and the click goes to their middle: an item
        // at x 100 that is 40 wide is hit at x 120. The dialog must be on top by then.
        return act([this, id] {
            const auto r = shownDialog()->getLayoutItem(id)->getBounds(&game->stage());
            testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
        });
    }
    // The condition holds at once, so the action runs as soon as the script reaches this step.
    static Script::Step act(std::function<void()> action)
    {
        return {[] { return true; }, std::move(action)};
    }
    // The counterpart of act(): it does nothing itself and holds the script back until the
    // condition is true.
    static Script::Step until(std::function<bool()> condition)
    {
        return {std::move(condition), [] {}};
    }
    // Joins the parts in order into one script, which lets the two steps of shown() stand between
    // braced lists of single steps. The result must be asserted, as the checks after it rely on
    // the steps having run.
    bool play(std::vector<std::vector<Script::Step>> parts)
    {
        std::vector<Script::Step> steps;
        for (auto& part : parts)
            steps.insert(steps.end(), part.begin(), part.end());
        return game->playOnTheFirstScreen(steps);
    }
    static std::string text(const std::string& id)
    {
        return shownDialog()->getLayoutItem<tindrel::ui::widget::TextField>(id)->getText();
    }
    static bool visible(const std::string& id) { return shownDialog()->getLayoutItem(id)->visible(); }

    std::unique_ptr<StartedGame> game = std::make_unique<StartedGame>(false, true);
    // Shared with the engine by useScriptedPlatform(). The tests keep this pointer to answer
    // pending requests and to read the recorded calls.
    std::shared_ptr<testing_support::ScriptedSocialPlatform> platform =
        std::make_shared<testing_support::ScriptedSocialPlatform>();
    // Callbacks and the tests' own notes go into one list, so a single comparison checks both what
    // happened and in which order.
    std::vector<std::string> heard;
};

// The first click comes at price() - 1 and must lead to the store. The balance is then raised to
// price(), and the same button must buy and leave 0.
TEST_F(NeedMoreDialogTest, ABalanceEqualToThePriceBuysAndLeavesNothingWhileOneBelowOpensTheStoreAndKeepsTheDialog)
{
    std::vector<std::string> storeTabsOn;
    // Becomes true in the step after the second shown(), which is reached once the store is gone
    // and the dialog is on top again.
    bool dialogUnderStore = false;
    ASSERT_TRUE(play({{act([this] { player().setQbits(price() - 1); }), open()},
                      shown(),
                      {click("purchaseButton.button"), until([] { return shownStore() != nullptr; }),
                       StartedGame::wait(12), act([&] {
                           // Goes through every tab instead of asking for the expected one, so a
                           // second toggle left on would fail the comparison too.
                           for (const auto& tab : StoreScreen::tabs())
                               if (shownStore()
                                       ->getLayoutItem<tindrel::ui::widget::ToggleButton>("popup.tabToggleContainer." +
                                                                                          StoreScreen::toggleIdOf(tab))
                                       ->isOn())
                                   storeTabsOn.push_back(StoreScreen::toggleIdOf(tab));
                           // Noting the balance here shows that the refused purchase took nothing:
                           // it is still price() - 1.
                           heard.push_back("store at " + std::to_string(player().qbits()));
                           // The player buys qbits there: now exactly the price.
                           player().setQbits(price());
                           // click() can't be used here, as it looks its item up in the dialog,
                           // and shownDialog() is null while the store covers it.
                           const auto r = shownStore()->getLayoutItem("popup.backBtn")->getBounds(&game->stage());
                           testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
                       })},
                      shown(),
                      {act([&] { dialogUnderStore = true; }), click("purchaseButton.button"),
                       until([] { return shownDialog() == nullptr; })}}));
    // This is the toggle's id in the layout, spelled differently from the "tabQBits" that
    // selectedTab() gives for the qbits tab.
    EXPECT_THAT(storeTabsOn, ElementsAre("tabQbits"));
    EXPECT_TRUE(dialogUnderStore);
    EXPECT_THAT(heard, ElementsAre("store at " + std::to_string(price() - 1), "purchase"));
    EXPECT_EQ(player().qbits(), 0);
}

// The platform keeps the answer to a log-in request in `session` until the test calls it. The
// first request is answered as cancelled, the second as successful, both from the same opening of
// the dialog.
TEST_F(NeedMoreDialogTest, LoggedOutOnlyTheLogInShowsACancelKeepsTheDialogAndALogInEarnsTheReward)
{
    std::vector<std::string> groups;
    std::string reward;
    ASSERT_TRUE(
        play({{useScriptedPlatform(false), open()},
              shown(),
              {act([&] {
                   groups.push_back(visible("facebookLoginButton") ? "login" : "no login");
                   groups.push_back(visible("inviteFriendButton") ? "invite" : "no invite");
                   reward = text("facebookLoginButton.reward");
               }),
               click("facebookLoginButton.button"), until([this] { return platform->session != nullptr; }), act([this] {
                   // The answer is moved out and the slot set to null before the call. A
                   // moved-from callback need not compare equal to null, and the later wait for a
                   // second request would then pass on the leftovers of the first.
                   auto answer = std::move(platform->session);
                   platform->session = nullptr;
                   answer(false, true, "");
                   heard.push_back(shownDialog() ? "still open" : "closed");
               }),
               StartedGame::wait(5), click("facebookLoginButton.button"),
               until([this] { return platform->session != nullptr; }), act([this] {
                   // The session is marked open before the answer is given, so code that asks the
                   // platform during the answer already finds it open.
                   platform->sessionOpen = true;
                   auto answer = std::move(platform->session);
                   platform->session = nullptr;
                   answer(true, false, "");
               }),
               until([] { return shownDialog() == nullptr; })}}));
    EXPECT_THAT(groups, ElementsAre("login", "no invite"));
    EXPECT_EQ(reward, "+3 moves");
    // One "social" for two requests: the cancelled log-in gave no reward and did not count as
    // declining.
    EXPECT_THAT(heard, ElementsAre("still open", "social"));
}

// Two friends and three openings. The first offer is invited and the second declined, yet the
// third opening has nobody left: a friend who has been offered is passed over next time, invited
// or not.
TEST_F(NeedMoreDialogTest, LoggedInEachOpeningOffersTheNextFriendUntilNoneIsLeft)
{
    std::vector<std::string> offered;
    // Adds two entries for each opening, the friend and then the button's state, so friends sit at
    // the even indices and states at the odd ones.
    const auto note = act([&] {
        const auto dialog = shownDialog();
        offered.push_back(dialog->offeredFriend() ? dialog->offeredFriend()->id() : "none");
        offered.push_back(dialog->getLayoutItem<tindrel::ui::widget::ButtonBase>("inviteFriendButton.button")->enabled()
                              ? "enabled"
                              : "disabled");
    });
    ASSERT_TRUE(
        play({{useScriptedPlatform(true), act([this] {
                   // The session found open: the manager refreshes the friends at once.
                   FacebookManager::instance();
                   // The friends must arrive before open(), so that the first opening already has
                   // "a" and "b" to choose from.
                   platform->reply(
                       Value::map({{"data", Value::list({Value::map({{"id", "a"}}), Value::map({{"id", "b"}})})}}));
               }),
               open()},
              shown(),
              {note, act([this] { EXPECT_TRUE(visible("inviteFriendButton") && !visible("facebookLoginButton")); }),
               click("inviteFriendButton.button"), until([this] { return !platform->replies.empty(); }), act([this] {
                   platform->reply(Value::map({{"request", "r"}}));
               }),
               until([] { return shownDialog() == nullptr; }), open()},
              shown(),
              {note, click("declineButton"), until([] { return shownDialog() == nullptr; }), open()},
              shown(),
              {note, click("declineButton"), until([] { return shownDialog() == nullptr; })}}));
    // Must stop the test on failure, because the lines below index up to offered[5].
    ASSERT_EQ(offered.size(), 6u);
    EXPECT_NE(offered[0], offered[2]);
    // Either friend may come first; what counts is that both are offered, once each.
    EXPECT_THAT(std::vector<std::string>({offered[0], offered[2]}), testing::UnorderedElementsAre("a", "b"));
    EXPECT_THAT(std::vector<std::string>({offered[1], offered[3], offered[4], offered[5]}),
                ElementsAre("enabled", "enabled", "none", "disabled"));
    EXPECT_THAT(heard, ElementsAre("social", "decline", "decline"));
    // The invitation is still the last recorded call, so the two declined openings after it asked
    // nothing more of the platform.
    EXPECT_TRUE(platform->calls.back().starts_with("dialog apprequests"));
}

TEST_F(NeedMoreDialogTest, EachKindOfShortageHasItsRewardTextAndThePriceShowsOnTheBuyButton)
{
    std::vector<std::string> texts;
    std::vector<std::vector<Script::Step>> parts;
    // The script is complete before any of it runs, so the loop variable is gone by then; open()
    // keeps its own copy of the type.
    for (const int type : {NeedMoreDialog::NEED_MORE_TYPE_MOVES, NeedMoreDialog::NEED_MORE_TYPE_LIVES,
                           NeedMoreDialog::NEED_MORE_TYPE_HEALTH}) {
        parts.push_back({open(type)});
        parts.push_back(shown());
        // Reads the log-in and the invitation label alike, whichever of the two groups is visible,
        // so the session's state doesn't matter here.
        parts.push_back({act([&] {
                             texts.push_back(text("purchaseButton.reward") + " / " +
                                             text("facebookLoginButton.reward") + " / " +
                                             text("inviteFriendButton.reward") + " for " + text("purchaseButton.cost"));
                         }),
                         click("declineButton"), until([] { return shownDialog() == nullptr; })});
    }
    ASSERT_TRUE(play(parts));
    const std::string cost = std::to_string(price());
    // The purchase gives 5 and both social ways give 3, as passed in open(); the word after the
    // number is what changes with the type.
    EXPECT_THAT(texts,
                ElementsAre("+5 moves / +3 moves / +3 moves for " + cost, "+5 lives / +3 lives / +3 lives for " + cost,
                            "+5 health / +3 health / +3 health for " + cost));
    EXPECT_THAT(heard, ElementsAre("decline", "decline", "decline"));
}

} // namespace
