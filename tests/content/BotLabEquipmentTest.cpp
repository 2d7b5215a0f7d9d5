// The Bot Lab's equipment side in the started game, driven by mouse clicks through SDL's event
// queue: the tabs and the attach point each one opens at, the panels' arrows, Repair All, and the
// equipment cards' Equip and Sell.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "rivetfall/ui/widget/BotLabInventoryItem.hpp"
#include "rivetfall/ui/widget/BotLabItemPanel.hpp"
#include "rivetfall/ui/widget/BotLabRobotView.hpp"
#include "rivetfall/ui/widget/EquipSlotButton.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::StartedGame;
using platform::display::DisplayObject;
using rivetfall::data::BotEquipmentData;
using rivetfall::data::player::BotEquipmentInfo;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::player::RobotInfo;
using rivetfall::ui::screen::menu::BotLabScreen;
using rivetfall::ui::widget::BotLabInventoryItem;
using tindrel::core::ScreenManager;
using Step = testing_support::Script::Step;

// Null when the menu layer is empty or shows another kind of screen. `Visit::play` polls this
// until the pushed Bot Lab is there.
std::shared_ptr<BotLabScreen> shownBotLab()
{
    return std::dynamic_pointer_cast<BotLabScreen>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU));
}

// Returned as a plain display object so that callers can cast it to what they expect, a store or a
// dialog with buttons. Null means that no dialog is open, which the selling test uses to wait for
// the closing.
std::shared_ptr<DisplayObject> dialogOnTop()
{
    return ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG);
}

/// A piece of that kind for the player (full durability unless given).
std::shared_ptr<BotEquipmentInfo> give(const std::string& key, int durability = -1)
{
    // The pointer returned is the player's own piece, so a test can keep it and later read the
    // durability that a repair has left on it.
    auto piece = PlayerInfo::current()->addNewEquipment(BotEquipmentData::getEquipmentByName(key));
    // Zero is a real value, a broken piece, so the default has to be negative to mean that the
    // durability is left alone.
    if (durability >= 0)
        piece->curDurability = durability;
    return piece;
}

/// A visit to the Bot Lab of a starter robot with those points unlocked: `prepare` runs before
/// the screen is pushed, `opening` on it; then the steps.
struct Visit {
    // Attach point names such as `head`. Left empty, the visit unlocks nothing, which the first
    // test relies on.
    std::vector<std::string> unlocked;
    // Called after the unlocking and before the push, so pieces and bot bucks given here are
    // already present when the screen is built.
    std::function<void(PlayerInfo&, RobotInfo&)> prepare = [](PlayerInfo&, RobotInfo&) {};
    // By default the lab picks its own tab and point. Tests that need a certain point replace this
    // with a call to `openEquipPanel`.
    std::function<void(BotLabScreen&)> opening = [](BotLabScreen& lab) { lab.open(); };

    // Null until the second step of `play` has found the screen. The accessors below dereference
    // it, so they may be used only in the test's own steps or after the script. Holding it here
    // keeps the screen available for the checks that follow.
    std::shared_ptr<BotLabScreen> lab;

    /// A click on the middle of what the function finds when the step runs.
    Step click(StartedGame& game, std::function<std::shared_ptr<DisplayObject>()> find) const
    {
        // The condition is met at once, so nothing is waited for: the target must already be there
        // when the step's turn comes. Whatever appears later needs a waiting step before the
        // click.
        return {[] { return true; },
                [&game, find] {
                    // Looked up when the step runs and not when the list is built, since `lab` is
                    // still null at that time. A missing target ends only this lambda, so the test
                    // is marked as failed and no click is queued.
                    const auto target = find();
                    ASSERT_NE(target, nullptr);
                    const auto r = target->getBounds(&game.stage());
                    testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
                }};
    }
    Step click(StartedGame& game, const std::string& id)
    {
        // The id is a dotted path from the lab's root, such as `robotView.repairAllBtn`. The step
        // keeps `this`, so the visit must stay where it is until the script has been played.
        return click(game, [this, id] { return lab->getLayoutItem(id); });
    }

    bool play(StartedGame& game, std::vector<Step> steps)
    {
        // Three steps lead every visit: set up the player and push the screen, wait until the lab
        // is found and has come in, then let it settle. The second one stores `lab` inside its
        // condition, which is why the test's steps can rely on it.
        std::vector<Step> all = {
            {[] { return true; },
             [this] {
                 auto* player = PlayerInfo::current();
                 tindrel::utils::Random random(3);
                 // Has to come before `prepare`, which receives the active robot by reference and
                 // so needs one to exist.
                 rivetfall::ui::screen::BotSelectionScreen::giveRobot(
                     *player, *rivetfall::ui::screen::BotSelectionScreen::makeStarterRobot("basebot", random));
                 for (const auto& point : unlocked)
                     player->setAttachPointStatus(point, PlayerInfo::ATTACH_POINT_UNLOCKED);
                 prepare(*player, *player->activeRobot());
                 BotLabScreen::pushForActiveRobot(opening);
             }},
            {[this] { return (lab = shownBotLab()) != nullptr && StartedGame::firstScreenHasComeIn(); }, [] {}},
            StartedGame::wait(5),
        };
        // Each step is followed by a short wait so that a queued click has taken effect before the
        // next step reads the result. Two steps from a test become four here, seven with the three
        // leading ones.
        for (auto& step : steps) {
            all.push_back(std::move(step));
            all.push_back(StartedGame::wait(4));
        }
        return game.playOnTheFirstScreen(std::move(all));
    }

    rivetfall::ui::widget::BotLabItemPanel& equipPanel() const { return *lab->equipPanel(); }
    // The point marked on the robot view, which is kept apart from the point of each item panel.
    // It reads `blank` while the stats tab is open.
    const std::string& slot() const { return lab->robotView()->activeSlot(); }
    std::shared_ptr<BotLabInventoryItem> card(std::size_t i = 0) const
    {
        // Each entry is a pair with the widget in its second half. An index past the end gives
        // null instead of failing, so an empty panel can be tested with `card() == nullptr`.
        const auto& cards = equipPanel().displayItems();
        return i < cards.size() ? std::dynamic_pointer_cast<BotLabInventoryItem>(cards[i].second) : nullptr;
    }
};

std::string label(const std::shared_ptr<DisplayObject>& button)
{
    // A null button and one without text both give the empty string, so a comparison with the
    // expected label fails without a crash.
    const auto* text = dynamic_cast<const tindrel::ui::widget::TextButtonBase*>(button.get());
    return text ? text->getText() : "";
}

/// The subsource of each bot-buck spending reported, in order.
std::vector<std::string> repairSubsources(const testing_support::RecordingAnalyticsLogger& recorder)
{
    std::vector<std::string> out;
    for (const auto& record : recorder.records) {
        // The recorder collects analytics events of other kinds too, so only currency records are
        // looked at.
        if (record.get("event").toString() != "currency")
            continue;
        const auto spent = record.get("currencyOut");
        // A record without a list of spendings is passed over by the `isList` test. One record may
        // hold several spendings, and each one in bot bucks adds its own entry, so two pieces
        // repaired by Repair All give `rechargeAll` twice.
        for (std::size_t i = 0; spent.isList() && i < spent.size(); ++i)
            if (spent.at(i).get("currencyName").toString() == "botbucks")
                out.push_back(spent.at(i).get("subsource").toString());
    }
    return out;
}

// Copied into a vector because `Visit::unlocked` takes one.
const std::vector<std::string> ALL_POINTS(RobotInfo::ATTACHMENT_POINTS.begin(), RobotInfo::ATTACHMENT_POINTS.end());

TEST(BotLabEquipment, WithoutAnUnlockedPointTheLabOpensOnStatsAndTheEquipTabExplainsWhy)
{
    StartedGame game{false, true};
    Visit visit;
    // Read by a step before the click, because the click changes the active panel and the opening
    // state could not be checked afterwards.
    int panelOnOpening = -1;
    ASSERT_TRUE(visit.play(game, {
                                     {[] { return true; }, [&] { panelOnOpening = visit.lab->activePanel(); }},
                                     visit.click(game, "contentView.tabToggleContainer.equipBtn"),
                                 }));
    EXPECT_EQ(panelOnOpening, BotLabScreen::STATS_PANEL);
    EXPECT_EQ(visit.lab->activePanel(), BotLabScreen::EQUIP_PANEL);
    // With nothing unlocked the tab still opens, but at the placeholder point `blank` and with the
    // explaining text in view.
    EXPECT_EQ(visit.equipPanel().currentPoint(), "blank");
    EXPECT_TRUE(visit.equipPanel().visible());
    const auto why = visit.lab->getLayoutItem<tindrel::ui::widget::TextField>("contentView.equipPanel.unAvailableText");
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->visible());
    // Compared through the localization key, so rewording the message does not break the test.
    EXPECT_EQ(why->getText(), tindrel::utils::Localization::translate("BOTLAB_SKILL_UNAVAILABLE"));
}

TEST(BotLabEquipment, TheEquipTabPicksAPointThatWantsAPieceAndTheOtherItemTabKeepsIt)
{
    StartedGame game{false, true};
    Visit visit;
    // The head wears a piece in good repair; the body holds only the robot's own plate.
    visit.unlocked = {"head", "body"};
    // The head is unlocked as well but already served, so the choice between the two points must
    // fall on the body.
    visit.prepare = [](PlayerInfo&, RobotInfo& robot) { robot.setEquipment("head", give("gearVisor")); };
    std::vector<std::string> points;
    // Makes a new step on each call, so the same reading can be placed between the clicks and the
    // points come out in script order.
    const auto note = [&] { return Step{[] { return true; }, [&] { points.push_back(visit.slot()); }}; };
    // Starts as the opposite of what is expected, so the check fails if the reading step does not
    // run.
    bool selectedSlotTakesTaps = true;
    std::string shopPointBeforeTap;
    ASSERT_TRUE(visit.play(game, {
                                     note(),
                                     visit.click(game, "contentView.tabToggleContainer.statsBtn"),
                                     note(),
                                     visit.click(game, "contentView.tabToggleContainer.equipBtn"),
                                     note(),
                                     visit.click(game, "contentView.tabToggleContainer.shopBtn"),
                                     note(),
                                     {[] { return true; },
                                      [&] {
                                          // Read before the tap on the head, since that tap moves
                                          // the selection away from the body.
                                          selectedSlotTakesTaps =
                                              visit.lab->robotView()->slotButton("body")->touchable();
                                          shopPointBeforeTap = visit.lab->shopPanel()->currentPoint().value_or("none");
                                      }},
                                     // A tap on another slot shows its point on the open tab.
                                     visit.click(game, "robotView.itemSlotContainer.head"),
                                     note(),
                                 }));
    // The lab opens at the body, the stats tab clears the slot to `blank`, and the equip tab picks
    // the body again. The shop tab keeps the body, and the tap on the head slot then moves to the
    // head.
    EXPECT_EQ(points, (std::vector<std::string>{"body", "blank", "body", "body", "head"}));
    EXPECT_EQ(visit.lab->activePanel(), BotLabScreen::SHOP_PANEL);
    EXPECT_EQ(shopPointBeforeTap, "body");
    // The tap has to change the point of the open shop tab, not only the marked slot, and must not
    // bring the equip tab back.
    EXPECT_EQ(visit.lab->shopPanel()->currentPoint(), "head");
    EXPECT_FALSE(visit.equipPanel().active());
    EXPECT_FALSE(selectedSlotTakesTaps);
}

TEST(BotLabEquipment, TheArrowsStepThroughTheUnlockedPointsWrappingAtBothEnds)
{
    {
        StartedGame game{false, true};
        Visit visit;
        visit.unlocked = ALL_POINTS;
        // Starts at the end of the ring: one step right from `weaponRight` must wrap to `head`,
        // and one step left from there must wrap back. Two clicks thus cover both ends.
        visit.opening = [](BotLabScreen& lab) { lab.openEquipPanel(nullptr, std::string("weaponRight")); };
        std::vector<std::string> points;
        const auto note = [&] {
            return Step{[] { return true; },
                        [&] {
                            // Records the robot view's slot and the panel's point as a pair, so
                            // three notes give six strings and a mismatch between the two views is
                            // seen.
                            points.push_back(visit.slot());
                            points.push_back(visit.equipPanel().currentPoint().value_or("none"));
                        }};
        };
        ASSERT_TRUE(visit.play(game, {
                                         note(),
                                         visit.click(game, "contentView.equipPanel.scrollRight"),
                                         note(),
                                         visit.click(game, "contentView.equipPanel.scrollLeft"),
                                         note(),
                                     }));
        EXPECT_EQ(points, (std::vector<std::string>{"weaponRight", "weaponRight", "head", "head", "weaponRight",
                                                    "weaponRight"}));
        EXPECT_EQ(visit.lab->getLayoutItem<tindrel::ui::widget::TextField>("contentView.equipPanel.title")->getText(),
                  tindrel::utils::Localization::translate("BOT_LAB_ITEM_SLOT_WEAPON_RIGHT"));
    }

    // With a single unlocked point there is nowhere to step to.
    StartedGame again{false, true};
    Visit single;
    single.unlocked = {"head"};
    // No steps of its own: opening the lab is enough to set the arrows.
    ASSERT_TRUE(single.play(again, {}));
    for (const char* arrow : {"contentView.equipPanel.scrollLeft", "contentView.equipPanel.scrollRight"}) {
        const auto button = single.lab->getLayoutItem<tindrel::ui::widget::ButtonBase>(arrow);
        // Both are checked, because a hidden button could still be enabled.
        EXPECT_FALSE(button->visible()) << arrow;
        EXPECT_FALSE(button->enabled()) << arrow;
    }
}

TEST(BotLabEquipment, RepairAllPaysForEachWornPieceReportsEachAndSavesOnce)
{
    struct Case {
        int botBucks;
        bool repaired;
    };
    // A broken visor (16 points at 2 each) and half-worn gloves (7 of 14 points at 3 each).
    const int cost = 16 * 2 + 7 * 3;
    // The cost is 32 + 21 = 53. With 500 both pieces are repaired; with 52, one short, nothing may
    // be, although the visor's 32 alone could be paid. Repair All is all or nothing.
    for (const Case c : {Case{500, true}, Case{cost - 1, false}}) {
        SCOPED_TRACE(c.botBucks);
        StartedGame game{false, true};
        Visit visit;
        visit.unlocked = {"head", "fistRight"};
        std::shared_ptr<BotEquipmentInfo> visor, gloves;
        // Both pieces are worn, as Repair All works on what the robot wears. The pointers are kept
        // outside so that their durability can be read after the script.
        visit.prepare = [&](PlayerInfo& player, RobotInfo& robot) {
            visor = give("gearVisor", 0);
            gloves = give("sparkGloves", 7);
            robot.setEquipment("head", visor);
            robot.setEquipment("fistRight", gloves);
            player.setBotBucks(c.botBucks);
        };
        auto recorder = std::make_shared<testing_support::RecordingAnalyticsLogger>();
        int repairs = 0;
        int saves = 0;
        // Sampled before the click, because a successful repair hides the button.
        bool buttonShown = false;
        // The listener is kept in a variable so that the same one can be removed from the bus
        // after the script.
        const auto countRepair =
            platform::display::EventListener::keyed(&repairs, "count", [&](platform::display::Event&) { ++repairs; });
        const auto countSave =
            platform::display::EventListener::keyed(&saves, "count", [&](platform::display::Event&) { ++saves; });
        auto& saveManager = rivetfall::core::Rivetfall::instance().saveManager();
        ASSERT_TRUE(visit.play(game, {
                                         {[] { return true; },
                                          [&] {
                                              buttonShown =
                                                  visit.lab->getLayoutItem("robotView.repairAllBtn")->visible();
                                              // Attached only once the lab is open, so spendings
                                              // from the set-up are not in the records.
                                              tindrel::analytics::AnalyticsManager::instance().addLogger(recorder);
                                              tindrel::events::GlobalEventBus::addEventListener(
                                                  rivetfall::events::RivetfallEvents::ITEM_REPAIRED, countRepair);
                                              // Writes still pending from the set-up are finished
                                              // before the listener is added, so they do not
                                              // count. The script finishes the writes once more
                                              // after the click, so the save it caused is in
                                              // before the counting ends.
                                              saveManager.finishWrites();
                                              saveManager.addEventListener(
                                                  rivetfall::events::RivetfallEvents::PLAYER_DATA_SAVED, countSave);
                                          }},
                                         visit.click(game, "robotView.repairAllBtn"),
                                         {[] { return true; }, [&] { saveManager.finishWrites(); }},
                                     }));
        // The bus is reached statically and does not end with this round, while the listener
        // refers to the local counter, so it must be taken off here.
        tindrel::events::GlobalEventBus::removeEventListener(rivetfall::events::RivetfallEvents::ITEM_REPAIRED,
                                                             countRepair);
        saveManager.removeEventListener(rivetfall::events::RivetfallEvents::PLAYER_DATA_SAVED, countSave);
        EXPECT_TRUE(buttonShown);
        // One event per piece, not one for the click: the visor and the gloves make 2.
        EXPECT_EQ(repairs, c.repaired ? 2 : 0);
        const std::vector<std::string> expected =
            c.repaired ? std::vector<std::string>{"rechargeAll", "rechargeAll"} : std::vector<std::string>{};
        EXPECT_EQ(repairSubsources(*recorder), expected);
        // Two repairs but a single save, so the saving must not be done piece by piece.
        EXPECT_EQ(saves, c.repaired ? 1 : 0);
        // 500 - 53 leaves 447; the player with 52 keeps all of it.
        EXPECT_EQ(PlayerInfo::current()->botBucks(), c.repaired ? c.botBucks - cost : c.botBucks);
        EXPECT_EQ(visor->curDurability, c.repaired ? 16 : 0);
        EXPECT_EQ(gloves->curDurability, c.repaired ? 14 : 7);
        // Once everything worn is whole there is nothing left to repair and the button goes. After
        // the refused repair it has to stay.
        EXPECT_EQ(visit.lab->getLayoutItem("robotView.repairAllBtn")->visible(), !c.repaired);
        // Short of bot bucks, the store opens on its bot-buck tab instead.
        EXPECT_EQ(std::dynamic_pointer_cast<rivetfall::ui::screen::menu::StoreScreen>(dialogOnTop()) != nullptr,
                  !c.repaired);
    }
}

TEST(BotLabEquipment, TheEquipButtonPutsThePieceOnAndTakesItOffAgain)
{
    StartedGame game{false, true};
    Visit visit;
    visit.unlocked = {"head"};
    std::shared_ptr<BotEquipmentInfo> visor;
    // The visor is owned but not worn, so it lies in the parts bin and has a card with an Equip
    // button.
    visit.prepare = [&](PlayerInfo&, RobotInfo&) { visor = give("gearVisor"); };
    visit.opening = [](BotLabScreen& lab) { lab.openEquipPanel(nullptr, std::string("head")); };
    // A snapshot of one moment. The same card and slot are read three times and change with each
    // click, so the values are copied instead of the widgets.
    struct Seen {
        std::shared_ptr<BotEquipmentInfo> worn, onSlot;
        std::string buttonText;
        bool tagShown = false;
    };
    std::vector<Seen> seen;
    const auto note = [&] {
        return Step{[] { return true; },
                    [&] {
                        const auto card = visit.card();
                        // A missing card ends only this lambda and leaves `seen` one entry short,
                        // which the size check after the script catches before the entries are
                        // indexed.
                        ASSERT_NE(card, nullptr);
                        seen.push_back({visit.lab->robot()->getEquipment("head"),
                                        visit.lab->robotView()->slotButton("head")->equipmentInfo(),
                                        label(card->getLayoutItem("equipBtn")),
                                        card->getLayoutItem("equippedTag")->visible()});
                    }};
    };
    // Finds the card anew for each click, so the test does not depend on the same widget surviving
    // an equip.
    const auto equipButton = [&] { return visit.card()->getLayoutItem("equipBtn"); };
    ASSERT_TRUE(
        visit.play(game, {note(), visit.click(game, equipButton), note(), visit.click(game, equipButton), note()}));
    ASSERT_EQ(seen.size(), 3u);
    // A point with nothing put on it still holds the robot's base item. Taking a piece off
    // therefore means going back to `base`, never to null.
    const auto base = visit.lab->robot()->getBaseEquipment("head");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(seen[0].worn, base);
    EXPECT_EQ(seen[1].worn, visor);
    // The slot button must follow the robot's own state, so both are compared with the same piece.
    EXPECT_EQ(seen[1].onSlot, visor);
    EXPECT_EQ(seen[1].buttonText, tindrel::utils::Localization::translate("BOT_LAB_UNEQUIP_BTN"));
    EXPECT_TRUE(seen[1].tagShown);
    EXPECT_EQ(seen[2].worn, base);
    EXPECT_EQ(seen[2].onSlot, base);
    EXPECT_EQ(seen[2].buttonText, tindrel::utils::Localization::translate("BOT_LAB_EQUIP_BTN"));
    EXPECT_FALSE(seen[2].tagShown);
}

TEST(BotLabEquipment, SellingThePieceWornPaysForItsDurabilityAndPutsTheBaseItemBack)
{
    struct Case {
        int durability;
        int paid;
    };
    // Sells for 25 new; a tenth of that at the least.
    for (const Case c : {Case{0, 2}, Case{10, 25}, Case{3, 7}}) {
        SCOPED_TRACE(c.durability);
        StartedGame game{false, true};
        Visit visit;
        visit.unlocked = {"head"};
        std::shared_ptr<BotEquipmentInfo> visor;
        visit.prepare = [&](PlayerInfo& player, RobotInfo& robot) {
            // Works on a clone, so the prices and durability set here do not change the shared
            // `gearVisor` entry. The copy gets a key of its own.
            auto data = BotEquipmentData::getEquipmentByName("gearVisor")->data().clone();
            data.set("sellPrice", 25);
            data.set("sellCurrency", "botbucks");
            data.set("durability", 10);
            visor = player.addNewEquipment(std::make_shared<BotEquipmentData>("sellableVisor", data));
            // Set on the owned piece after its creation; the 10 in the data is the maximum against
            // which the share is reckoned.
            visor->curDurability = c.durability;
            robot.setEquipment("head", visor);
            player.setBotBucks(100);
        };
        visit.opening = [](BotLabScreen& lab) { lab.openEquipPanel(nullptr, std::string("head")); };
        int sold = 0;
        const auto countSale =
            platform::display::EventListener::keyed(&sold, "count", [&](platform::display::Event&) { ++sold; });
        tindrel::events::GlobalEventBus::addEventListener(rivetfall::events::RivetfallEvents::ITEM_SOLD, countSale);
        // Filled by the waiting step's condition and used by the click after it, so it has to live
        // outside both.
        std::shared_ptr<tindrel::ui::dialog::DialogBase> dialog;
        // Selling takes two clicks. The first opens a confirmation dialog, whose Yes button is
        // waited for and then given time to come in; the second confirms. The last step waits
        // until the dialog layer is empty.
        ASSERT_TRUE(visit.play(game, {visit.click(game, [&] { return visit.card()->getLayoutItem("sellBtn"); }),
                                      {[&] {
                                           dialog = std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(
                                               dialogOnTop());
                                           return dialog != nullptr && dialog->btnYes() != nullptr;
                                       },
                                       [] {}},
                                      StartedGame::wait(40),
                                      visit.click(game, [&] { return dialog->btnYes()->self(); }),
                                      {[] { return dialogOnTop() == nullptr; }, [] {}}}));
        tindrel::events::GlobalEventBus::removeEventListener(rivetfall::events::RivetfallEvents::ITEM_SOLD, countSale);
        auto* player = PlayerInfo::current();
        // From 100 the three cases end at 102, 125 and 107.
        EXPECT_EQ(player->botBucks(), 100 + c.paid);
        EXPECT_EQ(sold, 1);
        // Searched by pointer, so it is this very piece that must have left the inventory.
        EXPECT_EQ(std::find(player->ownedEquipment().begin(), player->ownedEquipment().end(), visor),
                  player->ownedEquipment().end());
        // The sold visor was worn, so the head must fall back to its base item instead of keeping
        // a piece no longer owned.
        EXPECT_EQ(visit.lab->robot()->getEquipment("head"), visit.lab->robot()->getBaseEquipment("head"));
        EXPECT_EQ(visit.card(), nullptr) << "the card went with the sold piece";
    }
}

} // namespace

namespace {

TEST(BotLabEquipment, OnlyABrokenPieceHasARepairButtonOnItsCardAndItRestoresThatPiece)
{
    StartedGame game{false, true};
    Visit visit;
    visit.unlocked = {"head"};
    std::shared_ptr<BotEquipmentInfo> broken, worn;
    visit.prepare = [&](PlayerInfo& player, RobotInfo&) {
        // The order matters: the cards follow the order of giving here, so the broken visor is
        // card 0 and the helmet card 1.
        broken = give("gearVisor", 0);
        // Used but above zero, so it is not broken. It shows that the button depends on being
        // broken, not merely on missing durability.
        worn = give("circuitHelm", 5);
        player.setBotBucks(100);
    };
    visit.opening = [](BotLabScreen& lab) { lab.openEquipPanel(nullptr, std::string("head")); };
    auto recorder = std::make_shared<testing_support::RecordingAnalyticsLogger>();
    // Both start as the opposite of the expected value, so a reading step that did not run fails
    // the checks.
    bool brokenHasButton = false, wornHasButton = true;
    ASSERT_TRUE(visit.play(game, {{[] { return true; },
                                   [&] {
                                       brokenHasButton = visit.card(0)->getLayoutItem("repairBtn")->visible();
                                       wornHasButton = visit.card(1)->getLayoutItem("repairBtn")->visible();
                                       tindrel::analytics::AnalyticsManager::instance().addLogger(recorder);
                                   }},
                                  visit.click(game, [&] { return visit.card(0)->getLayoutItem("repairBtn"); })}));
    EXPECT_TRUE(brokenHasButton);
    EXPECT_FALSE(wornHasButton);
    EXPECT_EQ(broken->curDurability, 16);
    // The helmet keeps its 5 points: the card's button repairs its own piece only.
    EXPECT_EQ(worn->curDurability, 5);
    // 16 points at 2 each cost 32, which leaves 68.
    EXPECT_EQ(PlayerInfo::current()->botBucks(), 100 - 16 * 2);
    EXPECT_FALSE(visit.card(0)->getLayoutItem("repairBtn")->visible());
    // A single repair is reported as `recharge`, distinct from the `rechargeAll` that Repair All
    // reports for each piece.
    EXPECT_EQ(repairSubsources(*recorder), (std::vector<std::string>{"recharge"}));
}

} // namespace

namespace {

TEST(BotLabEquipment, APieceBoughtWhileTheEquipTabIsHiddenIsListedWhenTheTabComesBackAtTheSamePoint)
{
    StartedGame game{false, true};
    Visit visit;
    visit.unlocked = {"head"};
    visit.opening = [](BotLabScreen& lab) { lab.openEquipPanel(nullptr, std::string("head")); };
    // 99 cannot be mistaken for the empty panel expected in both readings, so a skipped step is
    // noticed.
    std::size_t cardsBefore = 99, cardsWhileHidden = 99;
    ASSERT_TRUE(
        visit.play(game, {{[] { return true; }, [&] { cardsBefore = visit.equipPanel().displayItems().size(); }},
                          visit.click(game, "contentView.tabToggleContainer.shopBtn"),
                          {[] { return true; },
                           [&] {
                               // `give` runs first, as an argument, so the piece is already owned
                               // when the listeners hear of the purchase. The event is sent
                               // directly in place of a purchase through the shop.
                               tindrel::events::GlobalEventBus::dispatchEventWith(
                                   rivetfall::events::RivetfallEvents::ITEM_PURCHASED, false, give("gearVisor"));
                               // Read in the same step as the event, so it shows that the hidden
                               // panel does not build the new card at once.
                               cardsWhileHidden = visit.equipPanel().displayItems().size();
                           }},
                          visit.click(game, "contentView.tabToggleContainer.equipBtn")}));
    EXPECT_EQ(cardsBefore, 0u);
    EXPECT_EQ(cardsWhileHidden, 0u);
    // The point is still the one from before, so the new card cannot be explained by a change of
    // point: coming back to the tab must itself refresh the list.
    EXPECT_EQ(visit.equipPanel().currentPoint(), "head");
    ASSERT_EQ(visit.equipPanel().displayItems().size(), 1u);
    EXPECT_EQ(visit.card()->ownedEquipment()->data()->key(), "gearVisor");
}

} // namespace
