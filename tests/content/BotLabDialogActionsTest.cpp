// The dialogs of scripts that lead into the Bot Lab, in the started game and driven by mouse
// clicks through SDL's event queue: the panel dialog opens the stats of the Bot Lab already on
// the menu layer or of one it pushes, and the new-equipment dialog completes by either button,
// its first one leading into the Bot Lab.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/core/action/EquipmentUnlockDialogAction.hpp"
#include "rivetfall/core/action/ToBotShopDialogAction.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::StartedGame;
using platform::runtime::Value;
using rivetfall::core::action::ToBotShopDialogAction;
using rivetfall::ui::screen::menu::BotLabScreen;
using tindrel::core::ScreenManager;
using Step = testing_support::Script::Step;

// Null covers both an empty menu layer and a layer whose current screen is of another class, so
// callers can read it as no Bot Lab being there.
std::shared_ptr<BotLabScreen> shownBotLab()
{
    return std::dynamic_pointer_cast<BotLabScreen>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU));
}

// Goes through the object constructor with a class name and an argument list, so the constructor's
// own reading of `params` is what gets tested. `params` is pasted in as text for the fourth
// argument and must be a complete JSON object: `{"stats": true}` closes the list as `...,
// {"stats": true}]`. The result is null if the object made is of another class.
std::shared_ptr<ToBotShopDialogAction> panelDialog(const std::string& params)
{
    return std::dynamic_pointer_cast<ToBotShopDialogAction>(tindrel::Engine::objectConstructor().create(
        Value::parse(R"({"classType": "com.quorvane.rivetfall.core.action.ToBotShopDialogAction", "args": )"
                     R"(["TUTORIAL_FIRST_EQUIP_TITLE", "TUTORIAL_FIRST_EQUIP_MESSAGE", )"
                     R"("textures/shared/dialog_graphics.atf:dialog_robot", )" +
                     params + "]}")));
}

/// The dialog layer's button of that id once it has faded in and takes touches.
platform::display::DisplayObject* dialogButton(const std::string& id)
{
    const auto dialog = std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
    // An empty dialog layer gives null here instead of a failure, because this is polled before
    // the dialog has arrived. Ids other than `btnYes` select `btnNo`.
    auto* button = dialog ? (id == "btnYes" ? dialog->btnYes() : dialog->btnNo()) : nullptr;
    // Visibility alone is not enough: during the fade the button is already visible with an alpha
    // below 1, and a click queued then would come too early.
    return button && button->visible() && button->alpha() >= 1 ? button : nullptr;
}

void giveRobot()
{
    // The constant seed repeats the same draws on every run. The current player is dereferenced
    // below, so this has to be called from a step of the started game.
    tindrel::utils::Random random(3);
    rivetfall::ui::screen::BotSelectionScreen::giveRobot(
        *rivetfall::data::player::PlayerInfo::current(),
        *rivetfall::ui::screen::BotSelectionScreen::makeStarterRobot("basebot", random));
}

/// Starts the action, counting its completions.
void startCounted(const std::shared_ptr<tindrel::core::action::Action>& action, int& completions)
{
    // Subscribes before `start()`, so a completion dispatched during the start is counted too. The
    // listener holds `completions` by reference, which must therefore outlive everything the
    // action can still dispatch.
    action->addEventListener(tindrel::events::Events::ACTION_COMPLETE,
                             platform::display::EventListener::keyed(&completions, "done", [&completions](auto&) {
                                 ++completions;
                             }));
    action->start();
}

// The first half is polled until the button can be clicked, the second half then queues the click.
// `id` is copied into both halves because the step runs after this call has returned, while `game`
// is only referenced and must outlive the script.
Step clickWhenShown(StartedGame& game, const std::string& id)
{
    return {[id] { return dialogButton(id) != nullptr; },
            [&game, id] {
                // The button is looked up again and not kept from the condition. Its bounds are
                // taken in stage coordinates, and the click goes to their middle: x 100 with width
                // 40 gives 120.
                const auto r = dialogButton(id)->getBounds(&game.stage());
                testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
            }};
}

TEST(BotLabDialogActions, TheParamsChooseThePanelByTheFirstKeyPresentAndAnUnknownPieceFailsWhenBuilt)
{
    StartedGame game{false, true};
    ASSERT_TRUE(game.playOnTheFirstScreen({{[] { return true; },
                                            [] {
                                                struct Case {
                                                    const char* params;
                                                    ToBotShopDialogAction::Panel panel;
                                                    bool highlight;
                                                };
                                                // The order of precedence is stats, then equipment,
                                                // then attach point. The first case has both stats
                                                // and equipment and must give STATS; the third has
                                                // equipment and a point and must give SHOP. A
                                                // `stats` key that is false gives NONE, just as no
                                                // key does, and the highlight is on unless it is
                                                // switched off explicitly.
                                                const Case cases[] = {
                                                    {R"({"stats": true, "equipment": "tinFists"})",
                                                     ToBotShopDialogAction::Panel::STATS, true},
                                                    {R"({"stats": false})", ToBotShopDialogAction::Panel::NONE, true},
                                                    {R"({"equipment": "tinFists", "attachPoint": "head"})",
                                                     ToBotShopDialogAction::Panel::SHOP, true},
                                                    {R"({"equipment": "tinFists", "highlightPurchase": false})",
                                                     ToBotShopDialogAction::Panel::SHOP, false},
                                                    {R"({"attachPoint": "head"})", ToBotShopDialogAction::Panel::EQUIP,
                                                     true},
                                                    {R"({})", ToBotShopDialogAction::Panel::NONE, true},
                                                };
                                                for (const auto& c : cases) {
                                                    const auto action = panelDialog(c.params);
                                                    // A failed assertion returns from this lambda only,
                                                    // which skips the remaining cases but still lets the
                                                    // script finish.
                                                    ASSERT_TRUE(action) << c.params;
                                                    EXPECT_EQ(action->panel(), c.panel) << c.params;
                                                    EXPECT_EQ(action->highlightPurchase(), c.highlight) << c.params;
                                                }
                                                EXPECT_EQ(panelDialog(R"({"equipment": "tinFists"})")->equipment()->key(),
                                                          "tinFists");
                                                EXPECT_EQ(panelDialog(R"({"attachPoint": "head"})")->attachPoint(), "head");
                                                // The throw has to come out of building the dialog,
                                                // since the action is never started here.
                                                EXPECT_THROW(panelDialog(R"({"equipment": "noSuchPiece"})"),
                                                             platform::runtime::Error);
                                            }}}));
}

TEST(BotLabDialogActions, TheStatsDialogOpensTheStatsOfTheBotLabShownOrOfOneItPushes)
{
    // Each round has its own started game, so a Bot Lab pushed in the first cannot be found by the
    // second.
    for (const bool alreadyShown : {true, false}) {
        SCOPED_TRACE(alreadyShown ? "a Bot Lab shown" : "none shown");
        StartedGame game{false, true};
        std::shared_ptr<BotLabScreen> before;
        std::shared_ptr<ToBotShopDialogAction> action;
        int completions = 0;
        // Starts at a value the check below rejects, so the expected 0 can only come from the
        // sampling step.
        int completionsBeforeTheButton = -1;
        std::vector<Step> steps = {{[] { return true; }, [&] {
                                        giveRobot();
                                        // The callback opens no tab, so this script does not
                                        // itself choose the panel that is checked at the end.
                                        if (alreadyShown)
                                            BotLabScreen::pushForActiveRobot([](BotLabScreen&) {});
                                    }}};
        // Holding the pointer keeps this screen alive, so a second Bot Lab could not be mistaken
        // for it by reusing its address.
        if (alreadyShown)
            steps.push_back({[] { return shownBotLab() != nullptr; }, [&] { before = shownBotLab(); }});
        steps.push_back(StartedGame::wait(20));
        // `action` is declared outside the step so that it is still held while later steps wait
        // for its button.
        steps.push_back({[] { return true; }, [&] {
                             action = panelDialog(R"({"stats": true})");
                             startCounted(action, completions);
                         }});
        steps.push_back(StartedGame::wait(30));
        // Sampled after a wait and before the click, so a dialog that completes without its button
        // shows up as a count above 0.
        steps.push_back({[] { return true; }, [&] { completionsBeforeTheButton = completions; }});
        steps.push_back(clickWhenShown(game, "btnYes"));
        // Waits for both conditions, as this test does not rely on the completion and the Bot Lab
        // arriving in a particular order.
        steps.push_back({[&] { return completions > 0 && shownBotLab() != nullptr; }, [] {}});
        // Leaves time for a second completion to arrive before the count is compared with exactly
        // 1.
        steps.push_back(StartedGame::wait(10));
        ASSERT_TRUE(game.playOnTheFirstScreen(steps));
        EXPECT_EQ(completionsBeforeTheButton, 0) << "it waits for its button";
        EXPECT_EQ(completions, 1);
        ASSERT_TRUE(shownBotLab());
        EXPECT_EQ(shownBotLab()->activePanel(), BotLabScreen::STATS_PANEL);
        EXPECT_EQ(shownBotLab()->robot(), rivetfall::data::player::PlayerInfo::current()->activeRobot());
        if (alreadyShown) {
            // Compares pointers, not contents: the dialog must reuse the screen that was already
            // there.
            EXPECT_EQ(shownBotLab(), before) << "no second Bot Lab";
        }
    }
}

TEST(BotLabDialogActions, TheNewEquipmentDialogCompletesByEitherButtonAndItsFirstLeadsIntoTheBotLab)
{
    // A dialog can be answered only once, so each button gets a game, a dialog and a counter of
    // its own.
    for (const std::string button : {"btnNo", "btnYes"}) {
        SCOPED_TRACE(button);
        StartedGame game{false, true};
        int completions = 0;
        std::shared_ptr<rivetfall::core::action::EquipmentUnlockDialogAction> action; // as its queue holds it
        ASSERT_TRUE(game.playOnTheFirstScreen({
            {[] { return true; },
             [&] {
                 // The robot has to exist first, because the Yes button leads into the Bot Lab.
                 giveRobot();
                 action = std::make_shared<rivetfall::core::action::EquipmentUnlockDialogAction>(
                     rivetfall::data::BotEquipmentData::getEquipmentByName("boltArms"));
                 startCounted(action, completions);
             }},
            clickWhenShown(game, button),
            {[&] { return completions > 0; }, [] {}},
            StartedGame::wait(30),
        }));
        // Checked after the script's last wait, so a completion dispatched twice would be seen as
        // 2.
        EXPECT_EQ(completions, 1);
        // One comparison covers both rounds: after `btnNo` the menu layer must hold no Bot Lab,
        // after `btnYes` it must.
        EXPECT_EQ(shownBotLab() != nullptr, button == "btnYes");
        EXPECT_FALSE(ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG))
            << "the dialog closed";
    }
}

} // namespace
