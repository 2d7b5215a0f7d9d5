/*
 * Buys and sells through StoreAwards and checks the balances, the order of effects and what a
 * refusal leaves untouched. The save step is replaced by a hook that writes "saved" into the same
 * list as the game events, so their order can be compared directly. Analytics events are kept in a
 * list of their own and are counted to show that a refused purchase reports nothing. The hook is
 * static state shared between tests, so it is set and cleared around each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerRecordsTestSupport.hpp"
#include "rivetfall/data/StoreItem.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/StoreAwards.hpp"

using platform::runtime::Value;
using rivetfall::data::StoreItem;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::player::ProductInfo;
using rivetfall::data::player::StoreAwards;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class StoreAwardsTest : public rivetfall::testing::PlayerRecordsTest {
protected:
    void SetUp() override
    {
        PlayerRecordsTest::SetUp();
        player = std::make_unique<PlayerInfo>();
        StoreAwards::setSavePlayerData([this] { heard.push_back("saved"); });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture does.
        StoreAwards::setSavePlayerData(nullptr);
        PlayerRecordsTest::TearDown();
    }
    static std::shared_ptr<StoreItem> item(const std::string& json)
    {
        return std::make_shared<StoreItem>("item", Value::parse(json));
    }

    std::unique_ptr<PlayerInfo> player;
};

} // namespace

TEST_F(StoreAwardsTest, ACostOf100IsAffordableWith100AndRefusedWith99)
{
    const auto pack = item(R"({"cost": 100, "currencyType": "botbucks", "itemType": "currency", "itemName": "qbits", "quantity": 5})");
    player->setBotBucks(99);
    // Setting the balance has itself sent BOT_BUCKS_UPDATED. Clearing leaves only what the
    // purchase causes.
    heard.clear();
    EXPECT_FALSE(StoreAwards::awardPurchase(pack, *player).success);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(analytics->events.empty());

    player->setBotBucks(100);
    heard.clear();
    EXPECT_TRUE(StoreAwards::awardPurchase(pack, *player, "storeScreen").success);
    EXPECT_EQ(player->botBucks(), 0);
    EXPECT_EQ(player->qbits(), 5);
    // Balances change first, then the save, then the analytics event.
    EXPECT_THAT(heard, ElementsAre("BOT_BUCKS_UPDATED", "Q_BITS_UPDATED", "saved"));
    ASSERT_EQ(analytics->events.size(), 1u);
}

TEST_F(StoreAwardsTest, QbitsBoughtForMoneyAreAPurchaseWithOneCurrencyInEntryNamedMoney)
{
    const auto pack = item(R"({"cost": 3, "currencyType": "money", "itemType": "currency", "itemName": "qbits",
        "quantity": 50, "revenue": 2.1, "productId": "qbits50"})");
    // For a price in money there is no balance to check. Without the product details and
    // transaction id the purchase is refused.
    EXPECT_FALSE(StoreAwards::awardPurchase(pack, *player).success);
    EXPECT_TRUE(StoreAwards::awardPurchase(pack, *player, "storeScreen", std::nullopt, ProductInfo{"EUR", 2.99}, "t-1").success);
    EXPECT_EQ(player->qbits(), 50);
    // One event for two calls, so the refused one was not logged.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_THAT(analytics->events[0], HasSubstr("purchase"));
    EXPECT_THAT(analytics->events[0], HasSubstr("money"));
}

TEST_F(StoreAwardsTest, KeysArePricedLikeTheOtherBalancesAndAnUnknownCurrencyIsRefused)
{
    const auto keyed = item(R"({"cost": 2, "currencyType": "keys", "itemType": "currency", "itemName": "lives", "quantity": 5})");
    player->setKeys(1);
    EXPECT_FALSE(StoreAwards::canAfford(*keyed, *player));
    EXPECT_FALSE(StoreAwards::awardPurchase(keyed, *player).success);
    // A refusal takes nothing, not even the one key the player has.
    EXPECT_EQ(player->keys(), 1);
    player->setKeys(2);
    // Five lives are already the maxLives of the tweakables. The five bought ones go on top and
    // bring the count to 10.
    player->increaseLife(5);
    EXPECT_TRUE(StoreAwards::awardPurchase(keyed, *player).success);
    EXPECT_EQ(player->keys(), 0);
    EXPECT_EQ(player->lives(), 10);

    // The cost is 0, so the refusal comes from the unknown currency alone; such an item is not
    // treated as free.
    const auto odd = item(R"({"cost": 0, "currencyType": "shells", "itemType": "currency", "itemName": "qbits", "quantity": 5})");
    EXPECT_FALSE(StoreAwards::awardPurchase(odd, *player).success);
    EXPECT_EQ(player->qbits(), 0);
}

TEST_F(StoreAwardsTest, EquipmentIsGrantedAsANewOwnedPieceAndSellingPaysTheOverride)
{
    auto bought = StoreAwards::awardPurchase(sword, *player, "BotLab", "weaponLeft");
    // Exactly the sword's cost, so the purchase leaves 0 bot bucks for the sale checks below.
    player->setBotBucks(100);
    bought = StoreAwards::awardPurchase(sword, *player, "BotLab", "weaponLeft");
    ASSERT_TRUE(bought.success);
    ASSERT_TRUE(bought.equipment);
    EXPECT_TRUE(bought.equipment->isNew);
    // A new piece is added at the end of the owned list, and the result holds that same object,
    // not a copy.
    EXPECT_EQ(player->ownedEquipment().back(), bought.equipment);
    EXPECT_THAT(heard, testing::Contains("ITEM_PURCHASED"));

    heard.clear();
    analytics->events.clear();
    // An override of 0 is a real price and not a missing one: the helmet's 200 is not paid. The
    // balance event, the save and the analytics event still follow.
    StoreAwards::awardSellPrice(*helm, *player, "BotLab", "head", 0);
    EXPECT_EQ(player->botBucks(), 0);
    EXPECT_THAT(heard, ElementsAre("BOT_BUCKS_UPDATED", "saved"));
    ASSERT_EQ(analytics->events.size(), 1u);
    // Without an override the record's sellPrice of 200 is paid.
    StoreAwards::awardSellPrice(*helm, *player);
    EXPECT_EQ(player->botBucks(), 200);
}
