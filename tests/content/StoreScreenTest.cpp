// The store from the built layouts and data in the started game, driven by mouse clicks through
// SDL's event queue, with the purchases extension played by a scripted extension bridge: the tabs
// and their entries, the real-money entries waiting for their products, buying with a game
// currency, every result of a real-money purchase under the touch lock, and the hand-out of
// purchases paid for earlier and never received.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/extensions/ExtensionContext.hpp"
#include "tindrel/extensions/ScriptedExtensionBridge.hpp"
#include "tindrel/extensions/purchases/NativePurchaser.hpp"
#include "tindrel/extensions/purchases/ProductInfo.hpp"
#include "tindrel/purchases/PurchaseEvent.hpp"
#include "tindrel/purchases/PurchaseManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/ui/widget/ToggleButton.hpp"
#include "tindrel/utils/Localization.hpp"

namespace {

using content::testing::StartedGame;
using platform::runtime::Value;
using rivetfall::ui::screen::menu::StoreScreen;
using testing::ElementsAre;
using testing_support::Script;
using tindrel::core::ScreenManager;
using tindrel::purchases::PurchaseEvent;
using tindrel::purchases::PurchaseManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::TextField;
using tindrel::ui::widget::ToggleButton;
using tindrel::utils::Localization;

// These three ids stand in the order in which the store lists its qbits entries and asks for their
// products.
const std::string QBITS_50 = "com.quorvane.rivetfall.qbits50";
const std::string QBITS_150 = "com.quorvane.rivetfall.qbits150";
const std::string QBITS_400 = "com.quorvane.rivetfall.qbits400";

// One entry of the extension's inventory. The numeric price is 1990000 whatever the price string
// says, as the tests compare only the string. Setting unconsumed marks a purchase paid for earlier
// and not yet handed out.
Value product(const std::string& sku, const std::string& price, bool unconsumed = false)
{
    return Value::map({{"sku", sku},
                       {"platformProductId", sku},
                       {"priceString", price},
                       {"price", 1990000},
                       {"currencyCode", "USD"},
                       {"unconsumed", unconsumed}});
}

// Null whenever something other than the store is on top of the dialog layer, also when a message
// dialog merely covers the store. The tests use this both to see the store close and to see it
// come back.
std::shared_ptr<StoreScreen> shownStore()
{
    return std::dynamic_pointer_cast<StoreScreen>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
}

// Reads the same layer as shownStore, so it sees a message only while that message is the topmost
// screen.
std::shared_ptr<tindrel::ui::dialog::DialogBase> shownDialog()
{
    return std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
}

// The id may be a dotted path into the entry, such as "saleIcon.amount". The item is dereferenced
// unchecked, so it has to exist and be a TextField.
std::string textOf(const ToggleButton& entry, const std::string& id)
{
    return entry.getLayoutItem<TextField>(id)->getText();
}

/// The started game with the purchases extension present, answering product loads with
/// `inventory`; a player with the given balances opens the store.
class StoreScreenTest : public ::testing::Test {
  protected:
    // The bridge is set and the extension provided before the game is built, so the game meets the
    // scripted extension from its start.
    void SetUp() override
    {
        tindrel::extensions::ExtensionContext::setBridge(bridge);
        purchases = bridge->provide(tindrel::extensions::purchases::NativePurchaser::EXTENSION_ID);
        // The lambda reads the inventory member at each call instead of a copy taken here, so a
        // test body can still fill it after SetUp.
        purchases->answerWith("getProductInfo", [this](const platform::runtime::ValueList&) { return inventory; });
        game = std::make_unique<StartedGame>(false, true);
    }
    void TearDown() override
    {
        // The game goes first, while the scripted bridge is still in place; only then does the
        // desktop bridge take over, so the next test does not inherit this one's script.
        game.reset();
        tindrel::extensions::ExtensionContext::setBridge(
            std::make_shared<tindrel::extensions::DesktopExtensionBridge>());
    }

    rivetfall::data::player::PlayerInfo& player() const { return *rivetfall::core::Rivetfall::instance().playerInfo(); }

    /// Gives the player the balances and opens the store on the tab, as its callers do.
    Script::Step open(const std::string& tab, int qbits, int botBucks = 0)
    {
        return {[] { return true; },
                [this, tab, qbits, botBucks] {
                    // The recorder is made by the first open step that runs and added just once,
                    // so a second open in the same test would not record every event twice. Until
                    // then it is null.
                    if (!recorder) {
                        recorder = std::make_shared<testing_support::RecordingAnalyticsLogger>();
                        tindrel::analytics::AnalyticsManager::instance().addLogger(recorder);
                    }
                    // Both balances are in place before the screen is created, so whenever the
                    // store works out which entries are affordable it sees these values.
                    player().setQbits(qbits);
                    player().setBotBucks(botBucks);
                    ScreenManager::instance().pushScreen(
                        ScreenManager::SCREEN_LAYER_DIALOG,
                        tindrel::core::LayoutManager::instance().createScreen("storeScreen"),
                        [tab](const ScreenManager::Screen& shown) {
                            // The tab is chosen in the push callback, so the store is already on
                            // it when the steps after the push look at it.
                            if (auto* store = dynamic_cast<StoreScreen*>(shown.get()))
                                store->showTab(tab);
                        });
                }};
    }
    /// Waits for the store to be there and to have faded in.
    static std::vector<Script::Step> storeShown()
    {
        return {{[] { return shownStore() != nullptr; }, [] {}}, StartedGame::wait(12)};
    }
    // Takes a function instead of an object because the list of steps is built before any screen
    // exists; the target is looked up when the step runs.
    Script::Step clickOn(std::function<platform::display::DisplayObject*()> target)
    {
        return {[] { return true; },
                [this, target] {
                    // Bounds are taken relative to the stage and the click goes to their centre:
                    // an item at x 100 with a width of 40 is clicked at x 120.
                    const auto r = target()->getBounds(&game->stage());
                    testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
                }};
    }
    // The index counts from 0 in the order of entries(tab). The click is queued even when the
    // entry is disabled, which is how a test can show that such an entry ignores it.
    Script::Step clickEntry(const std::string& tab, int index)
    {
        return clickOn([tab, index] { return shownStore()->entries(tab)[static_cast<std::size_t>(index)]; });
    }
    Script::Step clickBuy()
    {
        return clickOn([] { return shownStore()->getLayoutItem("popup.purchaseBtn").get(); });
    }
    // Presses the yes button of whichever dialog is on top, so a step before it should wait for
    // the wanted one.
    Script::Step clickOk()
    {
        return clickOn([] { return shownDialog()->btnYes(); });
    }
    static Script::Step act(std::function<void()> action)
    {
        return {[] { return true; }, std::move(action)};
    }
    // The counterpart of act: the script stays at this step until the condition holds, then goes
    // on without doing anything.
    static Script::Step until(std::function<bool()> condition)
    {
        return {std::move(condition), [] {}};
    }
    // Plays an answer of the extension as a JSON payload. The id's key is spelled "purchaseid" for
    // a consume answer and "purchaseId" for any other code; the id is 1 every time, and the
    // transaction id is the sku with "t-" before it.
    void sendStatus(const std::string& code, const std::string& sku, const std::string& status)
    {
        purchases->sendStatus(code, Value::map({{"sku", sku},
                                                {code == "consume" ? "purchaseid" : "purchaseId", 1},
                                                {"status", status},
                                                {"transactionId", "t-" + sku}})
                                        .dump());
    }
    // For calls whose later arguments the test does not know: only the start of a recorded line
    // has to match.
    static bool calledStartingWith(const tindrel::extensions::ScriptedExtensionContext& context,
                                   const std::string& start)
    {
        const auto lines = context.lines();
        return std::any_of(lines.begin(), lines.end(), [&start](const std::string& l) { return l.starts_with(start); });
    }
    // Needs the whole recorded line, arguments included, to be equal.
    static bool called(const tindrel::extensions::ScriptedExtensionContext& context, const std::string& line)
    {
        const auto lines = context.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Created with the fixture, so it is there when SetUp installs it.
    std::shared_ptr<tindrel::extensions::ScriptedExtensionBridge> bridge =
        std::make_shared<tindrel::extensions::ScriptedExtensionBridge>();
    std::shared_ptr<tindrel::extensions::ScriptedExtensionContext> purchases;
    // Empty unless a test fills it, in which case a product load finds nothing for sale.
    Value inventory = Value::list();
    std::shared_ptr<testing_support::RecordingAnalyticsLogger> recorder;
    std::unique_ptr<StartedGame> game;
};

// Takes one snapshot as the store opens and one after switching to each of the four tabs, then
// compares them once the script is over.
TEST_F(StoreScreenTest, EachTabTurnsOnItsOwnToggleAloneAndShowsItsEntriesWithTheirPricesAndSavings)
{
    struct Shown {
        std::vector<std::string> togglesOn;
        std::vector<std::string> entries;
    };
    std::vector<Shown> shown;
    // One step used five times: each run fills a fresh Shown from the store's present state and
    // appends it.
    const auto note = act([&] {
        const auto store = shownStore();
        Shown s;
        // Looks at every toggle, not just the selected tab's, so one that stayed on after a change
        // of tab would show up as a second name.
        for (const auto& tab : StoreScreen::tabs()) {
            auto toggle =
                store->getLayoutItem<ToggleButton>("popup.tabToggleContainer." + StoreScreen::toggleIdOf(tab));
            if (toggle->isOn())
                s.togglesOn.push_back(StoreScreen::toggleIdOf(tab));
        }
        // An entry without a parent is not attached to the display, so it is left out of what the
        // player sees.
        for (const auto* entry : store->entries(store->selectedTab()))
            if (entry->parent())
                s.entries.push_back(
                    textOf(*entry, "content") + " | " + textOf(*entry, "cost") + " | " +
                    (entry->getLayoutItem("saleIcon")->visible() ? textOf(*entry, "saleIcon.amount") : "no badge") +
                    (entry->enabled() ? "" : " | disabled"));
        shown.push_back(s);
    });
    std::vector<Script::Step> steps{open(StoreScreen::STORE_TAB_QBITS, 9)};
    for (const auto& step : storeShown())
        steps.push_back(step);
    steps.push_back(note);
    // Each tab name is copied into its step, as the loop has ended before the steps run.
    for (const auto& tab : StoreScreen::tabs()) {
        steps.push_back(act([tab] { shownStore()->showTab(tab); }));
        steps.push_back(note);
    }
    ASSERT_TRUE(game->playOnTheFirstScreen(steps));
    ASSERT_EQ(shown.size(), 5u);
    // Opened on "tabQBits": its toggle is the one with the lower-case b, and no other is on.
    EXPECT_THAT(shown[0].togglesOn, ElementsAre("tabQbits"));
    // No inventory status has been sent yet, so all three wait for their products and are disabled
    // whatever the player's balance is.
    EXPECT_THAT(shown[0].entries, ElementsAre("50 Q-Bits | Loading... | no badge | disabled",
                                              "150 Q-Bits | Loading... | SAVE\n20% | disabled",
                                              "400 Q-Bits | Loading... | SAVE\n50% | disabled"));
    EXPECT_THAT(shown[1].togglesOn, ElementsAre("tabLives"));
    // Nine qbits cover three lives at 8 but not five at 12, so only the second entry is disabled.
    EXPECT_THAT(shown[1].entries, ElementsAre("3 Lives | 8 | no badge", "5 Lives | 12 | SAVE\n10% | disabled"));
    EXPECT_THAT(shown[2].togglesOn, ElementsAre("tabBotBucks"));
    EXPECT_THAT(shown[3].togglesOn, ElementsAre("tabQbits"));
    EXPECT_THAT(shown[4].togglesOn, ElementsAre("tabKeys"));
    // Nine qbits buy one key at six but not five at twenty-five.
    EXPECT_THAT(shown[4].entries, ElementsAre("1 Key | 6 | no badge", "5 Keys | 25 | SAVE\n15% | disabled"));
}

// Notes the state of the Buy button at four moments of one visit to the keys tab: before any
// click, after a click on the entry that is too dear, after one on the affordable entry, and after
// changing to the lives tab.
TEST_F(StoreScreenTest, AnUnaffordableEntryIsGreyedAndSelectingEnablesBuyUntilTheTabChanges)
{
    std::vector<bool> buyEnabled;
    std::uint32_t costColour = 0, contentColour = 0;
    const auto noteBuy =
        act([&] { buyEnabled.push_back(shownStore()->getLayoutItem<ButtonBase>("popup.purchaseBtn")->enabled()); });
    std::vector<Script::Step> steps{open(StoreScreen::STORE_TAB_KEYS, 9)};
    for (const auto& step : storeShown())
        steps.push_back(step);
    steps.insert(steps.end(),
                 {act([&] {
                      // Entry 1 is five keys at 25, against a balance of nine. Its colours are
                      // read before any click, so they come from the price alone and not from a
                      // selection.
                      auto* tooDear = shownStore()->entries(StoreScreen::STORE_TAB_KEYS)[1];
                      costColour = tooDear->getLayoutItem<TextField>("cost")->color();
                      contentColour = tooDear->getLayoutItem<TextField>("content")->color();
                  }),
                  noteBuy, clickEntry(StoreScreen::STORE_TAB_KEYS, 1), StartedGame::wait(3), noteBuy,
                  clickEntry(StoreScreen::STORE_TAB_KEYS, 0), StartedGame::wait(3), noteBuy,
                  clickOn([] { return shownStore()->getLayoutItem("popup.tabToggleContainer.tabLives").get(); }),
                  StartedGame::wait(3), noteBuy, act([&] { EXPECT_EQ(shownStore()->selectedIndex(), -1); })});
    ASSERT_TRUE(game->playOnTheFirstScreen(steps));
    // The mask keeps the low 24 bits, so the top eight do not count: 0xFF112233 and 0x00112233
    // would compare as equal.
    EXPECT_EQ(costColour & 0xFFFFFF, StoreScreen::UNAVAILABLE_COST_COLOR & 0xFFFFFF);
    EXPECT_EQ(contentColour & 0xFFFFFF, StoreScreen::UNAVAILABLE_CONTENT_COLOR & 0xFFFFFF);
    // Nothing selected; the disabled entry takes no click; the affordable one enables Buy; a
    // new tab clears it again.
    EXPECT_THAT(buyEnabled, ElementsAre(false, false, true, false));
}

TEST_F(StoreScreenTest, AGameCurrencyPurchaseChargesGrantsAndClosesTheStore)
{
    std::vector<Script::Step> steps{open(StoreScreen::STORE_TAB_BOT_BUCKS, 30, 250)};
    for (const auto& step : storeShown())
        steps.push_back(step);
    // The last step lets the script finish only once the store has left the top of the layer, so
    // the closing is covered by the result of playOnTheFirstScreen.
    steps.insert(steps.end(), {clickEntry(StoreScreen::STORE_TAB_BOT_BUCKS, 0), StartedGame::wait(3), clickBuy(),
                               until([] { return shownStore() == nullptr; })});
    ASSERT_TRUE(game->playOnTheFirstScreen(steps));
    // The first entry takes 10 qbits and gives 500 bot bucks: 30 becomes 20 and 250 becomes 750.
    EXPECT_EQ(player().qbits(), 20);
    EXPECT_EQ(player().botBucks(), 750);
    // These two checks stop the test before back() is called on a missing or empty record list.
    ASSERT_NE(recorder, nullptr);
    ASSERT_FALSE(recorder->records.empty());
    // The purchase has to be the last event recorded, so an event logged after it would fail the
    // test.
    const auto& event = recorder->records.back();
    EXPECT_EQ(event.get("event").toString(), "currency");
    EXPECT_EQ(event.get("currencyOut").at(0).get("source").toString(), "storeScreen");
}

// The balance of 0 shows that entries sold for real money are enabled by their product having
// loaded and not by the player's qbits.
TEST_F(StoreScreenTest, RealMoneyEntriesTakeTheirPricesAndALeftOutProductIsUnavailable)
{
    // QBITS_150 is left out on purpose: the store asks for three products and is told of two.
    inventory = Value::list({product(QBITS_50, "$1.99"), product(QBITS_400, "$9.99")});
    std::vector<std::string> before, after;
    // Builds a step that writes into the given list. The reference is to a local of the test,
    // which is still alive when the step runs.
    const auto note = [](std::vector<std::string>& into) {
        return act([&into] {
            for (const auto* entry : shownStore()->entries(StoreScreen::STORE_TAB_QBITS))
                into.push_back(textOf(*entry, "cost") + (entry->enabled() ? "" : " disabled"));
        });
    };
    std::vector<Script::Step> steps{open(StoreScreen::STORE_TAB_QBITS, 0)};
    for (const auto& step : storeShown())
        steps.push_back(step);
    // The first note comes before the ready status and the second right after it, so the
    // difference between the two lists is the work of that status.
    steps.insert(steps.end(),
                 {note(before), act([this] { purchases->sendStatus("inventory", "ready"); }), note(after)});
    ASSERT_TRUE(game->playOnTheFirstScreen(steps));
    // The recorded call has to name all three ids in the store's order, in one request, including
    // the one that the inventory lacks.
    EXPECT_TRUE(
        called(*purchases, "loadProductInfo [[\"" + QBITS_50 + "\",\"" + QBITS_150 + "\",\"" + QBITS_400 + "\"]]"));
    EXPECT_THAT(before, ElementsAre("Loading... disabled", "Loading... disabled", "Loading... disabled"));
    EXPECT_THAT(after, ElementsAre("$1.99", "Unavailable disabled", "$9.99"));
}

// The failure arrives as a status, after the entries have been showing that they are loading, and
// has to change all three at once.
TEST_F(StoreScreenTest, AFailedProductLoadLeavesEveryRealMoneyEntryUnavailable)
{
    std::vector<std::string> after;
    std::vector<Script::Step> steps{open(StoreScreen::STORE_TAB_QBITS, 0)};
    for (const auto& step : storeShown())
        steps.push_back(step);
    steps.insert(steps.end(), {act([this] { purchases->sendStatus("inventory", "failed"); }), act([&] {
                                   for (const auto* entry : shownStore()->entries(StoreScreen::STORE_TAB_QBITS))
                                       after.push_back(textOf(*entry, "cost") + (entry->enabled() ? "" : " disabled"));
                               })});
    ASSERT_TRUE(game->playOnTheFirstScreen(steps));
    EXPECT_THAT(after, ElementsAre("Unavailable disabled", "Unavailable disabled", "Unavailable disabled"));
}

// Plays the same purchase once for each case in a single visit to the store, so a lock left behind
// by one case would also get in the way of the next. Each answer is given while the purchase is
// under way, and what follows is noted in seen and checked after the script.
TEST_F(StoreScreenTest, EveryRealMoneyResultReleasesTheTouchLockAndOnlyACancelShowsNothing)
{
    inventory = Value::list({product(QBITS_50, "$1.99")});
    // The texts are read once the game has loaded its dictionary.
    using Message = std::function<std::optional<std::string>()>;
    // An empty optional stands for a case in which no dialog may appear.
    const Message none = [] { return std::nullopt; };
    // The code is copied into the message, which builds its text anew on every call.
    const auto failed = [](int code) -> Message {
        return [code] {
            return Localization::parse(
                "PURCHASE_FAILED", Value::map({{"item", Localization::translate("STORE_QBITS_50")}, {"error", code}}));
        };
    };
    // Read when an answer is given, since nothing is loaded while the table is being built. With
    // this inventory the first loaded product is the 50 qbits one; null comes back if none was
    // loaded.
    const auto loaded = [] {
        return PurchaseManager::instance().loadedProducts().empty() ? nullptr
                                                                    : PurchaseManager::instance().loadedProducts()[0];
    };
    // The answer ends the purchase under way; message and qbitsAfter say what the player should
    // then see and own.
    struct Case {
        std::string name;
        std::function<void()> answer;
        Message message;
        int qbitsAfter;
    };
    const std::vector<Case> cases{
        {"bought and consumed",
         [this] {
             // The purchase alone is not the end of it: the consume answer follows, and the 50
             // qbits are expected after both.
             sendStatus("purchase", QBITS_50, "success");
             sendStatus("consume", QBITS_50, "success");
         },
         none, 50},
        {"cancelled by the player", [this] { sendStatus("purchase", QBITS_50, "cancelled"); }, none, 0},
        {"refused by the store", [this] { sendStatus("purchase", QBITS_50, "error"); }, failed(8050), 0},
        {"failed with code 0",
         [loaded] {
             // Dispatched straight from the manager instead of through the extension, to give the
             // error code 0 exactly. A code of zero must still count as a failure and show its
             // message.
             PurchaseEvent event(PurchaseManager::PURCHASE_FAILED, 9, loaded(), 0);
             PurchaseManager::instance().dispatchEvent(event);
         },
         failed(0), 0},
        {"pending",
         [loaded] {
             // Pending also releases the lock and tells the player, but grants nothing: the
             // balance stays at 0.
             PurchaseEvent event(PurchaseManager::PURCHASE_PENDING, 9, loaded());
             PurchaseManager::instance().dispatchEvent(event);
         },
         [] {
             return Localization::parse("PURCHASE_PENDING",
                                        Value::map({{"item", Localization::translate("STORE_QBITS_50")}}));
         },
         0},
        {"a product the store does not sell",
         [] {
             // A successful purchase whose sku matches no entry of the store. The lock must go all
             // the same, with no message and no qbits.
             auto stranger = std::make_shared<tindrel::extensions::purchases::ProductInfo>(
                 Value::map({{"sku", "com.quorvane.rivetfall.unknown"}}));
             PurchaseEvent event(PurchaseManager::PURCHASE_SUCCESS, 9, stranger, 0, "t-x");
             PurchaseManager::instance().dispatchEvent(event);
         },
         none, 0},
    };
    // The flags and the balance start at values that fail the checks, such as a held lock and -1
    // qbits, so a case whose steps never ran cannot pass.
    struct Seen {
        bool lockedWhileUnderWay = false;
        bool storeStayed = false;
        bool lockedAfter = true;
        std::optional<std::string> message;
        int qbits = -1;
    };
    // Sized before the steps are made, so each step can write to its own slot by index.
    std::vector<Seen> seen(cases.size());
    std::vector<Script::Step> steps{open(StoreScreen::STORE_TAB_QBITS, 0)};
    for (const auto& step : storeShown())
        steps.push_back(step);
    // One product load serves all the cases, as the store stays open between them.
    steps.push_back(act([this] { purchases->sendStatus("inventory", "ready"); }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        steps.insert(steps.end(), {act([this] {
                                       // Sets back what the case before left: without this the 50
                                       // qbits of the first case would still be counted in the
                                       // second. Clearing the extension's record makes sure that
                                       // the purchase call looked for below belongs to this case.
                                       player().setQbits(0);
                                       purchases->clear();
                                   }),
                                   clickEntry(StoreScreen::STORE_TAB_QBITS, 0), StartedGame::wait(3), clickBuy(),
                                   StartedGame::wait(3), act([&, i] {
                                       // Both must hold before the answer is given: the store has
                                       // the touch lock, and the extension was asked for this
                                       // product. The comma after the sku makes the whole id match
                                       // and leaves the later arguments open.
                                       seen[i].lockedWhileUnderWay =
                                           shownStore()->touchLockHeld() &&
                                           calledStartingWith(*purchases, "purchaseProduct [\"" + QBITS_50 + "\",");
                                       cases[i].answer();
                                   }),
                                   StartedGame::wait(3)});
        // Called here only to learn whether the case has a message, which decides the steps to
        // add; the text compared at the end is built again after the script has played.
        if (cases[i].message()) {
            steps.push_back(until([] { return shownDialog() != nullptr && shownDialog()->content() != nullptr; }));
            steps.push_back(act([&, i] {
                // Noted while the dialog is on top, before the click on OK takes it away.
                seen[i].message = shownDialog()->content()->text();
                seen[i].lockedAfter = false;
                seen[i].qbits = player().qbits();
            }));
            steps.push_back(StartedGame::wait(55));
            steps.push_back(clickOk());
            // The message covers the store, so the store becomes the top screen again only after
            // OK. If it had closed, the script would not get past this step.
            steps.push_back(until([] { return shownStore() != nullptr; }));
            steps.push_back(StartedGame::wait(10));
            steps.push_back(act([&, i] { seen[i].storeStayed = true; }));
        } else {
            // Without a message the store itself should still be on top. An unexpected dialog
            // would make shownStore null and so leave storeStayed false.
            steps.push_back(act([&, i] {
                const auto store = shownStore();
                seen[i].storeStayed = store != nullptr;
                seen[i].lockedAfter = store && store->touchLockHeld();
                seen[i].qbits = player().qbits();
            }));
        }
    }
    ASSERT_TRUE(game->playOnTheFirstScreen(steps, 4000));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Names the case in each failure, as the same five checks run for all of them.
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(seen[i].lockedWhileUnderWay);
        EXPECT_TRUE(seen[i].storeStayed);
        EXPECT_FALSE(seen[i].lockedAfter);
        // Compares optionals: a case without a message matches only if none was noted, and one
        // with a message needs the same text.
        EXPECT_EQ(seen[i].message, cases[i].message());
        EXPECT_EQ(seen[i].qbits, cases[i].qbitsAfter);
    }
}

// Both purchases were paid for earlier. Each goes through a prompt, a consume call, the
// extension's answer and the award, and the second prompt has to wait for the first purchase to be
// finished.
TEST_F(StoreScreenTest, TwoUnconsumedPurchasesArePromptedConsumedAndAwardedOneByOne)
{
    inventory = Value::list({product(QBITS_50, "$1.99", true), product(QBITS_150, "$4.99", true)});
    // Every message dialog as it first comes onto the dialog layer (a covered one comes back when
    // those above it go).
    std::vector<std::string> messages;
    // Weak pointers remember which dialogs were seen without keeping them alive. One that is gone
    // locks to null and so never equals a dialog being added.
    std::vector<std::weak_ptr<tindrel::ui::dialog::DialogBase>> dialogs;
    const auto hear = platform::display::EventListener::keyed(&messages, "dialogs", [&](platform::display::Event& e) {
        const auto dialog = e.data().get("screen").asObject<tindrel::ui::dialog::DialogBase>();
        // Passes over screens that are not dialogs, such as the store, dialogs without a text, and
        // dialogs already noted.
        if (!dialog || !dialog->content() ||
            std::any_of(dialogs.begin(), dialogs.end(), [&dialog](const auto& d) { return d.lock() == dialog; }))
            return;
        dialogs.push_back(dialog);
        messages.push_back(dialog->content()->text());
    });
    // Added before the script starts, so the first prompt is heard too.
    tindrel::events::GlobalEventBus::addEventListener(tindrel::events::Events::SCREEN_ADDED, hear);
    // Builds an expected text the way the prompts and awards are worded, with the translated name
    // of the item put in.
    const auto with = [](const char* text, const char* id) {
        return Localization::parse(text, Value::map({{"item", Localization::translate(id)}}));
    };
    // Holds the player's qbits at the moment each consumption has been asked for but not yet
    // answered.
    std::vector<std::string> consumedWhileWaiting;
    std::vector<Script::Step> steps{open(StoreScreen::STORE_TAB_QBITS, 0)};
    for (const auto& step : storeShown())
        steps.push_back(step);
    steps.push_back(act([this] { purchases->sendStatus("inventory", "ready"); }));
    for (const auto& sku : {QBITS_50, QBITS_150}) {
        // Waits for the prompt that names this very item, so the second round cannot start on the
        // first one's wait or award dialog, which may still be on the layer.
        steps.push_back(until([sku] {
            const auto dialog = shownDialog();
            return dialog && dialog->content() &&
                   dialog->content()->text() ==
                       Localization::parse(
                           "UNCONSUMED_PURCHASE",
                           Value::map({{"item", Localization::translate(sku == QBITS_50 ? "STORE_QBITS_50"
                                                                                        : "STORE_QBITS_150")}}));
        }));
        steps.push_back(StartedGame::wait(55));
        steps.push_back(clickOk());
        // The consume call must come from pressing OK. Only after it has been recorded does the
        // script give the answer.
        steps.push_back(until([this, sku] { return called(*purchases, "consumeProduct [\"" + sku + "\"]"); }));
        steps.push_back(StartedGame::wait(3));
        steps.push_back(act([&, sku] {
            // Nothing is handed out before the consumption's answer.
            consumedWhileWaiting.push_back(std::to_string(player().qbits()));
            sendStatus("consume", sku, "success");
        }));
    }
    steps.push_back(StartedGame::wait(20));
    ASSERT_TRUE(game->playOnTheFirstScreen(steps, 4000));
    // The listener refers to this test's own lists, so it is taken off the bus, with the same hear
    // object that was added.
    tindrel::events::GlobalEventBus::removeEventListener(tindrel::events::Events::SCREEN_ADDED, hear);
    // The balance is 0 during the first consumption and 50 during the second: the first award is
    // paid before the second purchase is consumed.
    EXPECT_THAT(consumedWhileWaiting, ElementsAre("0", "50"));
    // Strict order: prompt, wait and award for 50 qbits, then the same three for 150. A repeated
    // or overlapping dialog would change the list.
    EXPECT_THAT(messages,
                ElementsAre(with("UNCONSUMED_PURCHASE", "STORE_QBITS_50"), Localization::translate("PLEASE_WAIT"),
                            with("PURCHASE_AWARDED", "STORE_QBITS_50"), with("UNCONSUMED_PURCHASE", "STORE_QBITS_150"),
                            Localization::translate("PLEASE_WAIT"), with("PURCHASE_AWARDED", "STORE_QBITS_150")));
    // 50 and 150 make 200, so each purchase was awarded exactly once.
    EXPECT_EQ(player().qbits(), 200);
    std::vector<std::string> subsources;
    // Only records of currency coming in count here. There must be two, one for each award, both
    // marked as recovery.
    for (const auto& record : recorder->records)
        if (record.has("currencyIn"))
            subsources.push_back(record.get("currencyIn").at(0).get("subsource").toString());
    EXPECT_THAT(subsources, ElementsAre("recovery", "recovery"));
}

} // namespace
