// The Bot Lab's shop from the built layouts in the started game, driven by mouse clicks through
// SDL's event queue: what it lists at a point and at all points, the locked look, and the
// purchase dialog buying and equipping a piece, sending a short player to the store, and a tap
// that marks a piece as seen even when nothing is bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/player/StoreAwards.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "rivetfall/ui/widget/BotLabShopPanel.hpp"
#include "rivetfall/ui/widget/BotLabStoreInfoScreen.hpp"
#include "rivetfall/ui/widget/BotLabStoreItem.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::data::BotEquipmentData;
using rivetfall::data::player::PlayerInfo;
using rivetfall::ui::screen::menu::BotLabScreen;
using rivetfall::ui::screen::menu::StoreScreen;
using rivetfall::ui::widget::BotLabShopPanel;
using rivetfall::ui::widget::BotLabStoreInfoScreen;
using rivetfall::ui::widget::BotLabStoreItem;
using tindrel::core::ScreenManager;
using Step = testing_support::Script::Step;

// Dereferences the current player without a check, so it may be called only once a started game
// has one. The tests call it inside steps, or after the script while the game is still in scope.
PlayerInfo& player()
{
    return *PlayerInfo::current();
}

std::shared_ptr<BotLabScreen> shownBotLab()
{
    return std::dynamic_pointer_cast<BotLabScreen>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU));
}

// Null while the Bot Lab is not the current menu screen, which lets a waiting step poll it. Code
// that uses the result unchecked, such as listed(), has to run after untilTheShopShows().
std::shared_ptr<BotLabShopPanel> shop()
{
    const auto lab = shownBotLab();
    return lab ? lab->getLayoutItem<BotLabShopPanel>("contentView.shopPanel") : nullptr;
}

// Gives the last of the dialogs of class T on the dialog layer, or null if there is none. The
// tests wait on both answers: non-null for a dialog that has opened, null for one that has closed.
template <class T>
std::shared_ptr<T> dialogOf()
{
    const auto all = ScreenManager::instance().getAllScreensWithClass<T>(ScreenManager::SCREEN_LAYER_DIALOG);
    return all.empty() ? nullptr : all.back();
}

/// The keys the shop lists, in its order, with whether each tile shows the locked look.
std::vector<std::pair<std::string, bool>> listed()
{
    // Reads the live panel, so each call gives the list as it is at that moment. A card that is
    // not a store item is left out, so the result can be shorter than the panel's own list.
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& [record, card] : shop()->displayItems())
        if (const auto tile = std::dynamic_pointer_cast<BotLabStoreItem>(card))
            out.emplace_back(tile->equipmentData()->key(), tile->locked());
    return out;
}

// Builds the list anew on each call and compares whole keys, so it answers for the shop as it is
// now and needs the shop to be showing.
bool lists(const std::string& key)
{
    const auto all = listed();
    return std::any_of(all.begin(), all.end(), [&key](const auto& entry) { return entry.first == key; });
}

/// A starter robot as the active one, with only the given attach points unlocked, and the Bot
/// Lab pushed with its shop open at the point.
Step startInTheShop(std::vector<std::string> unlocked, std::string point, int botBucks, int qbits)
{
    // The values are captured by copy because the step runs long after this function has returned.
    return {[] { return true; }, [unlocked, point, botBucks, qbits] {
                tindrel::utils::Random random(3);
                using rivetfall::ui::screen::BotSelectionScreen;
                BotSelectionScreen::giveRobot(player(), *BotSelectionScreen::makeStarterRobot("basebot", random));
                // Each attach point is set one way or the other, so none keeps the state it had
                // before. With only "head" given, the head is unlocked and the others are locked.
                for (const auto& each : rivetfall::data::player::RobotInfo::ATTACHMENT_POINTS)
                    player().setAttachPointStatus(each, std::find(unlocked.begin(), unlocked.end(), each) != unlocked.end()
                                                            ? PlayerInfo::ATTACH_POINT_UNLOCKED
                                                            : PlayerInfo::ATTACH_POINT_LOCKED);
                // Both balances are set outright, so the tests can check exact amounts after a
                // purchase or a refusal.
                player().setBotBucks(botBucks);
                player().setQbits(qbits);
                // The panel is opened from the callback, which is handed the lab itself. The point
                // "blank" stands for all points, while a name such as "head" narrows the list to
                // that point.
                BotLabScreen::pushForActiveRobot([point](BotLabScreen& lab) { lab.openShopPanel(nullptr, point); });
            }};
}

// Waits for the panel to be found and for the screen to have come in, so that the steps after it
// can read the list and aim at tiles that are in place.
Step untilTheShopShows()
{
    return {[] { return shop() != nullptr && StartedGame::firstScreenHasComeIn(); }, [] {}};
}

/// A click in the middle of what `find` gives, once it is there.
Step click(StartedGame& game, std::function<std::shared_ptr<platform::display::DisplayObject>()> find)
{
    // The target is looked up here and again when the click is aimed, so no pointer is kept from
    // one moment to the next. This also allows a click step to be written before its target
    // exists.
    return {[find] { return find() != nullptr; },
            [&game, find] {
                // Bounds in stage coordinates give the middle: a tile at x 200 with width 80 is
                // clicked at x 240.
                const auto r = find()->getBounds(&game.stage());
                testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
            }};
}

// Finds a tile by its card name, which matches the equipment key. It gives null when the shop is
// not showing or the piece is not listed, so click() can wait on it.
std::shared_ptr<platform::display::DisplayObject> tile(const std::string& key)
{
    const auto panel = shop();
    if (!panel)
        return nullptr;
    for (const auto& [record, card] : panel->displayItems())
        if (card->name() == key)
            return card;
    return nullptr;
}

/// The purchase dialog is on the dialog layer.
Step untilTheDialogHasComeIn()
{
    // Says only that the dialog is on its layer, not that it has finished coming in. The tests
    // therefore add a short wait before they click one of its buttons.
    return {[] { return dialogOf<BotLabStoreInfoScreen>() != nullptr; }, [] {}};
}

// Returns a finder, not the button: the dialog is looked up at each call, so this can be used
// while the script is being built, before any dialog is open. T has to be named by the caller, as
// the argument does not tell it.
template <class T>
std::function<std::shared_ptr<platform::display::DisplayObject>()> dialogButton(const std::string& id)
{
    return [id]() -> std::shared_ptr<platform::display::DisplayObject> {
        const auto dialog = dialogOf<T>();
        return dialog ? dialog->getLayoutItem(id) : nullptr;
    };
}

} // namespace

// Takes its three lists within one step and checks them after the script. The head and the left
// fist are unlocked, so the fists have one open and one locked point, which sets the place they
// sort to apart from the look of their tile.
TEST(BotLabShop, ListsThePiecesForSaleLessThoseOwnedWithTheOpenOnesFirst)
{
    StartedGame game{false, true};
    std::vector<std::pair<std::string, bool>> atAll, atHead, afterBuying;
    std::vector<std::string> pointsWithOne, pointsWithNone;
    bool arrowsWithOne = false;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        startInTheShop({"head", "fistLeft"}, "blank", 100, 0),
        untilTheShopShows(),
        {[] { return true; },
         [&] {
             // A visor owned and not worn, and a blade worn: both leave the shop at every point.
             player().addNewEquipment(BotEquipmentData::getEquipmentByName("gearVisor"));
             const auto blade = player().addNewEquipment(BotEquipmentData::getEquipmentByName("scrapBlade"));
             player().activeRobot()->setEquipment("weaponRight", blade);
             // The player was changed directly above, so the panel is told to read its data again.
             // After awardPurchase below there is no such call: the list has to follow a purchase
             // by itself.
             shop()->refreshData();
             atAll = listed();
             shop()->showAttachmentPoint("head");
             atHead = listed();
             // Read while the head is the point shown.
             arrowsWithOne = shownBotLab()->getLayoutItem("contentView.shopPanel.scrollRight")->visible();
             // A purchase somewhere else takes its kind out of the shown list at once.
             rivetfall::data::player::StoreAwards::awardPurchase(BotEquipmentData::getEquipmentByName("rustyVisor"),
                                                                 player());
             afterBuying = listed();
         }},
    }));
    // Searches one of the saved lists, where lists() would look at the shop as it stands after the
    // script.
    const auto has = [](const auto& list, const std::string& key) {
        return std::any_of(list.begin(), list.end(), [&key](const auto& entry) { return entry.first == key; });
    };
    for (const char* owned : {"gearVisor", "scrapBlade"}) {
        EXPECT_FALSE(has(atAll, owned)) << owned;
        EXPECT_FALSE(has(atHead, owned)) << owned;
    }
    // The starter robot's own visor, plate and fists are its base items, which do not count.
    for (const char* base : {"rustyVisor", "scrapPlate", "tinFists"})
        EXPECT_TRUE(has(atAll, base)) << base;
    EXPECT_TRUE(has(atHead, "rustyVisor"));
    EXPECT_FALSE(has(atHead, "scrapPlate")) << "a body piece at the head";
    EXPECT_FALSE(has(afterBuying, "rustyVisor"));
    EXPECT_FALSE(has(atAll, "giftBadge")) << "not for sale";

    // Open pieces first: no open tile after a locked one... except that at all points the fists
    // show their first point, which is locked, while the unlocked second one sorts them first.
    ASSERT_FALSE(atAll.empty());
    EXPECT_EQ(atAll[0].first, "rustyVisor");
    EXPECT_FALSE(atAll[0].second);
    const auto fists = std::find_if(atAll.begin(), atAll.end(), [](const auto& e) { return e.first == "tinFists"; });
    // Fatal, because the iterator is dereferenced in the next check.
    ASSERT_NE(fists, atAll.end());
    EXPECT_TRUE(fists->second) << "fists shown at their locked first point";
    // The fists must come first or second. As the visor is expected at index 0, that leaves index
    // 1 for them, although their tile looks locked.
    EXPECT_LT(fists - atAll.begin(), 2) << "fists sort among the open pieces";
    // Starts after the first two entries, so the locked look of the fists at index 1 is not taken
    // for the start of the locked pieces. From the first locked tile found, the rest must be
    // locked as well. If none is locked, the range is empty and the check holds.
    const auto firstClosed = std::find_if(atAll.begin() + 2, atAll.end(), [](const auto& e) { return e.second; });
    EXPECT_TRUE(std::all_of(firstClosed, atAll.end(), [](const auto& e) { return e.second; }));
    EXPECT_TRUE(arrowsWithOne) << "head and all points to step through";
}

// The counterpart to the arrows check in the test above: with no point unlocked there is only the
// view of all points, so there is nothing to step to.
TEST(BotLabShop, WithNoUnlockedPointTheArrowsAreHidden)
{
    StartedGame game{false, true};
    bool arrows = true;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        startInTheShop({}, "blank", 0, 0),
        untilTheShopShows(),
        {[] { return true; },
         [&] { arrows = shownBotLab()->getLayoutItem("contentView.shopPanel.scrollLeft")->visible(); }},
    }));
    EXPECT_FALSE(arrows);
}

// Goes the player's whole way by clicks: tile, dialog, purchase button. The results are read once
// the dialog has gone, since the purchase closes it.
TEST(BotLabShop, BuyingAtAllPointsEquipsThePieceAtItsFirstPointAndTakesItOutOfTheShop)
{
    StartedGame game{false, true};
    std::shared_ptr<rivetfall::data::player::BotEquipmentInfo> worn;
    // This flag and the next start at the opposite of what is expected, so a step that never ran
    // could not look like a success.
    bool listedAfter = true;
    bool seen = false;
    // Stays empty if the visor's tile is not found, so the comparison at the end fails without a
    // null pointer being used.
    std::string visorAgainstTheNewOne;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        startInTheShop({"head"}, "blank", 200, 0),
        untilTheShopShows(),
        {[] { return true; },
         [] {
             // The gear visor opens with its mission beaten.
             player().getMissionsByKey("world_01_0_4")->numTimesBeat = 1;
             // The mission is marked as beaten after the shop was filled, so the tiles are brought
             // up to date before one of them is clicked.
             shop()->refreshData();
         }},
        StartedGame::wait(30),
        click(game, [] { return tile("gearVisor"); }),
        untilTheDialogHasComeIn(),
        StartedGame::wait(15),
        click(game, dialogButton<BotLabStoreInfoScreen>("purchaseBtn")),
        {[] { return dialogOf<BotLabStoreInfoScreen>() == nullptr; },
         [&] {
             // The shop was open at all points and the purchase named none, so the piece is looked
             // for at the head, the first point it fits.
             worn = player().activeRobot()->getEquipment("head");
             listedAfter = lists("gearVisor");
             seen = player().hasSeenEquipment("gearVisor");
             // The tiles left compare with the visor now worn, not with the one it replaced.
             if (const auto visor = std::dynamic_pointer_cast<BotLabStoreItem>(tile("rustyVisor")))
                 visorAgainstTheNewOne =
                     visor->getLayoutItem<tindrel::ui::widget::TextField>("statDelta1.txt")->text();
         }},
    }));
    // The visor costs 160 of the 200 bot bucks given at the start, which leaves 40.
    EXPECT_EQ(player().botBucks(), 40);
    // Fatal, because the checks below read through this pointer.
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->data()->key(), "gearVisor");
    // A piece that was bought and put on at once must not be left marked as new.
    EXPECT_FALSE(worn->isNew);
    EXPECT_FALSE(listedAfter);
    EXPECT_TRUE(seen);
    EXPECT_EQ(visorAgainstTheNewOne, "-10") << "5 health against 15";
}

// Separates seeing from buying: the dialog is opened by a tap and left by its close button. The
// piece must then count as seen, with the money and the number of owned pieces unchanged.
TEST(BotLabShop, ATapMarksThePieceSeenAndClosingBuysNothing)
{
    StartedGame game{false, true};
    bool seen = false;
    // Filled in by a step after the robot has been given, so equipment that comes with the robot
    // is already counted and does not look like a purchase.
    std::size_t owned = 0;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        startInTheShop({"head"}, "head", 100, 0),
        untilTheShopShows(),
        StartedGame::wait(30),
        {[] { return true; }, [&] { owned = player().ownedEquipment().size(); }},
        click(game, [] { return tile("rustyVisor"); }),
        untilTheDialogHasComeIn(),
        StartedGame::wait(15),
        click(game, dialogButton<BotLabStoreInfoScreen>("closeBtn")),
        {[] { return dialogOf<BotLabStoreInfoScreen>() == nullptr; },
         [&] { seen = player().hasSeenEquipment("rustyVisor"); }},
    }));
    EXPECT_TRUE(seen);
    EXPECT_EQ(player().botBucks(), 100);
    EXPECT_EQ(player().ownedEquipment().size(), owned);
}

// The player has 10 bot bucks and 5 qbits, too little for either piece. The helm is short of qbits
// and the visor of bot bucks, so each must lead to a different tab.
TEST(BotLabShop, AShortPlayerIsSentToTheStoreOnTheTabOfTheMissingCurrency)
{
    struct Case {
        const char* piece;
        const char* tab;
    };
    for (const Case& c : {Case{"circuitHelm", "tabQBits"}, Case{"rustyVisor", "tabBotBucks"}}) {
        SCOPED_TRACE(c.piece);
        // A new game for each piece, so the store opened in the first round is not there in the
        // second.
        StartedGame game{false, true};
        std::string tab;
        bool dialogGone = false;
        std::size_t owned = 0;
        ASSERT_TRUE(game.playOnTheFirstScreen({
            startInTheShop({"head"}, "head", 10, 5),
            untilTheShopShows(),
            {[] { return true; },
             [&] {
                 owned = player().ownedEquipment().size();
                 // The dialog is pushed directly, without a tap on a tile, so this test does not
                 // depend on how the shop lists the piece.
                 auto dialog = tindrel::core::LayoutManager::instance().createScreen(BotLabStoreInfoScreen::LAYOUT);
                 // Copied into a string that the callback captures by value, so the callback has
                 // its own key whenever it runs.
                 const std::string key = c.piece;
                 ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, dialog,
                                                      [key](const ScreenManager::Screen& shown) {
                                                          if (auto* info = dynamic_cast<BotLabStoreInfoScreen*>(shown.get()))
                                                              info->setupWithEquipmentData(
                                                                  BotEquipmentData::getEquipmentByName(key), "head");
                                                      });
             }},
            untilTheDialogHasComeIn(),
            StartedGame::wait(15),
            click(game, dialogButton<BotLabStoreInfoScreen>("purchaseBtn")),
            {[] { return dialogOf<StoreScreen>() != nullptr && !dialogOf<StoreScreen>()->selectedTab().empty(); },
             [&] {
                 // The step waits for a tab name that is not empty as well as for the store
                 // itself, so a store that has not chosen its tab yet is not read too early.
                 tab = dialogOf<StoreScreen>()->selectedTab();
                 // Looked up at the same moment as the store, on the same layer, to show that the
                 // store has replaced the dialog and does not lie over it.
                 dialogGone = dialogOf<BotLabStoreInfoScreen>() == nullptr;
             }},
        }));
        EXPECT_EQ(tab, c.tab);
        EXPECT_TRUE(dialogGone) << "the store takes the dialog's place";
        // Being sent to the store must cost nothing: both balances and the number of owned pieces
        // are those from before the click.
        EXPECT_EQ(player().botBucks(), 10);
        EXPECT_EQ(player().qbits(), 5);
        EXPECT_EQ(player().ownedEquipment().size(), owned);
    }
}

// Does its own setup because startInTheShop() opens the panel at a point, and this test opens it
// at a piece.
TEST(BotLabShop, OpenedAtAPieceWithTheHighlightItsTileGlows)
{
    StartedGame game{false, true};
    // Turns true only if the visor's tile is found and lit, so a shop that does not list the visor
    // fails the test too.
    bool glowing = false;
    bool othersDark = true;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [] {
             tindrel::utils::Random random(3);
             using rivetfall::ui::screen::BotSelectionScreen;
             BotSelectionScreen::giveRobot(player(), *BotSelectionScreen::makeStarterRobot("basebot", random));
             player().setAttachPointStatus("head", PlayerInfo::ATTACH_POINT_UNLOCKED);
             BotLabScreen::pushForActiveRobot([](BotLabScreen& lab) {
                 // Names a piece and no point, and the last argument asks for the highlight.
                 lab.openShopPanel(BotEquipmentData::getEquipmentByName("rustyVisor"), std::nullopt, true);
             });
         }},
        untilTheShopShows(),
        {[] { return true; },
         [&] {
             // Goes through all the cards, so that a glow on a wrong tile is noticed as well as a
             // missing one on the visor.
             for (const auto& [record, card] : shop()->displayItems()) {
                 const bool lit = card->getLayoutItem("itemGlow")->visible();
                 if (card->name() == "rustyVisor")
                     glowing = lit;
                 else if (lit)
                     othersDark = false;
             }
         }},
    }));
    EXPECT_TRUE(glowing);
    EXPECT_TRUE(othersDark);
}
