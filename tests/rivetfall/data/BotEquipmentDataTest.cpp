/*
 * Checks equipment and store items read from JSON: stat totals, unlocking, defaults, attachment
 * points, shop filters and the tile combos a piece can trigger. Most tests add records to the
 * global store through one helper and then ask either the returned piece or the static queries
 * that search the store. Unlock conditions and combos are named by class in the JSON, so an object
 * constructor that knows those classes is installed before each test. The engine state is torn
 * down after each test, which keeps one test's records out of the next one's queries.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/GameConstants.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::data::BotEquipmentData;
using rivetfall::data::GameConstants;
using rivetfall::data::StoreItem;
using rivetfall::game::board::TileCombo;
using rivetfall::testing::FixedCondition;
using testing::ElementsAre;
using testing::Pair;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::ClassType;
using tindrel::core::ObjectConstructor;

namespace {

class BotEquipmentDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the two classes that the records below name are registered, which spares the tests
        // the constructor of the whole game.
        struct Constructor : ObjectConstructor {
            Constructor()
            {
                registerClassType(ClassType::of<FixedCondition>(FixedCondition::KEY,
                                                                ClassType::constructor<FixedCondition, Value>()));
                // Six of the seven arguments have a null default, so a record has to give only the
                // first. The combo in the fists record gives two and leaves five to the defaults.
                registerClassType(ClassType::of<TileCombo>(
                    TileCombo::PACKAGE + "::TileCombo",
                    ClassType::constructor<TileCombo, Value, Value, Value, Value, Value, Value, Value>(
                        {Value(), Value(), Value(), Value(), Value(), Value()})));
            }
        };
        tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    // The members are given without the outer braces. The piece is also put in the store under its
    // key, where the static queries find it.
    static std::shared_ptr<BotEquipmentData> add(const std::string& key, const std::string& members)
    {
        return rivetfall::testing::addRecord<BotEquipmentData>(key, "{" + members + "}");
    }
};

// Reduces a result to its keys in the order returned, so that a failed match prints readable
// names.
std::vector<std::string> keys(const std::vector<std::shared_ptr<BotEquipmentData>>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item->key());
    return out;
}

// There is no comma at the end, so members added after it must begin with one. It is a plain
// character pointer and has to become a std::string before anything is joined to it.
const char* HEAD = R"("attachmentPoints": [{"point": "head"}])";

} // namespace

TEST_F(BotEquipmentDataTest, StatDeltasSubtractTheOtherPiecesTotalsStatByStat)
{
    const auto strong = add("strong", std::string(HEAD) + R"(, "statEffects": [{"stat": "physicalIconStrength", "amount": 3}])");
    const auto other = add("other", std::string(HEAD) + R"(, "statEffects": [{"stat": "physicalIconStrength", "amount": 1},
        {"stat": "healthAmount", "amount": 5}])");
    // A stat found on one side only counts as 0 on the other: health is 0 - 5 = -5 and physical is
    // 3 - 1 = 2. The pairs come in order of stat name.
    EXPECT_THAT(strong->getStatDeltas(other.get()), ElementsAre(Pair("healthAmount", -5), Pair("physicalIconStrength", 2)));
    EXPECT_THAT(strong->getStatDeltas(nullptr), ElementsAre(Pair("physicalIconStrength", 3)));
    // Equal totals leave an entry of 0 instead of dropping the stat.
    EXPECT_THAT(strong->getStatDeltas(strong.get()), ElementsAre(Pair("physicalIconStrength", 0)));
}

TEST_F(BotEquipmentDataTest, TheIntegerStatTotalIsCutAtEachAddition)
{
    const auto halves = add("halves", std::string(HEAD) + R"(, "statEffects": [{"stat": "healthAmount", "amount": 1.5},
        {"stat": "healthAmount", "amount": 1.5}, {"stat": "shieldCapacity", "amount": 2}])");
    // The running total is cut to an integer after each addition: 0 + 1.5 gives 1, then 1 + 1.5 =
    // 2.5 gives 2. The map of all modifiers adds the same amounts as doubles and reaches 3.0.
    EXPECT_EQ(halves->getStatModifier("healthAmount"), 2);
    EXPECT_EQ(halves->getStatModifier("energyIconStrength"), 0);
    EXPECT_THAT(halves->getAllStatModifiers(), ElementsAre(Pair("healthAmount", 3.0), Pair("shieldCapacity", 2.0)));
}

TEST_F(BotEquipmentDataTest, APieceWithoutACurrencyTypeIsNeverUnlocked)
{
    const auto free = add("free", std::string(HEAD));
    const auto priced = add("priced", std::string(HEAD) + R"(, "currencyType": "botbucks")");
    const auto held = add("held", std::string(HEAD) + R"(, "currencyType": "qbits", "unlockConditions": [
        {"classType": "com.quorvane.test.FixedCondition", "args": [{"holds": false}]}])");
    // Having no conditions is not enough: without a currency type the piece stays locked, while
    // the priced one, also without conditions, is unlocked.
    EXPECT_FALSE(free->isUnlocked());
    EXPECT_EQ(free->unlockConditions(), nullptr);
    EXPECT_TRUE(priced->isUnlocked());
    EXPECT_FALSE(held->isUnlocked());
    ASSERT_NE(held->unlockConditions(), nullptr);
    // Both calls must return the same list. If it were built anew each time, the change made to a
    // condition below would be lost before isUnlocked asks it.
    EXPECT_EQ(held->unlockConditions(), held->unlockConditions());
    // The conditions are asked each time: the same objects now hold.
    (*held->unlockConditions())[0]->params().set("holds", true);
    EXPECT_TRUE(held->isUnlocked());
}

TEST_F(BotEquipmentDataTest, DefaultsOfAnEquipmentDefinition)
{
    // Quantity, tab and item type are set here to show that equipment does not take them from its
    // record: it answers 1, none and the equipment type. The cost is read as given.
    const auto plain = add("visor", std::string(HEAD) + R"(, "cost": 50, "quantity": 9, "tab": "tabLives", "itemType": "currency")");
    EXPECT_EQ(plain->durability(), BotEquipmentData::INFINITE_DURABILITY);
    EXPECT_EQ(plain->value(), std::nullopt);
    EXPECT_EQ(plain->description(), std::nullopt);
    EXPECT_EQ(plain->itemType(), GameConstants::ITEM_TYPE_EQUIPMENT);
    // The item name falls back to the key of the record.
    EXPECT_EQ(plain->itemName(), "visor");
    EXPECT_EQ(plain->quantity(), 1);
    EXPECT_EQ(plain->tab(), std::nullopt);
    EXPECT_EQ(plain->cost(), 50);
    EXPECT_TRUE(plain->isAvailableForBot("anybot"));
    // A fractional durability is cut, not rounded: 10.8 gives 10.
    EXPECT_EQ(add("worn", std::string(HEAD) + R"(, "durability": 10.8)")->durability(), 10);
}

TEST_F(BotEquipmentDataTest, AnEmptyAttachmentPointListIsRefusedWhenItLoads)
{
    // A string in place of the list is refused just like an empty or missing list, even when it
    // names a real point.
    for (const char* json : {R"({"attachmentPoints": []})", R"({})", R"({"attachmentPoints": "head"})"})
        EXPECT_THAT([json] { BotEquipmentData("nowhere", Value::parse(json)); },
                    ThrowsMessage<Error>(StrEq("BotEquipmentData [nowhere] has no attachment points.")))
            << json;
}

TEST_F(BotEquipmentDataTest, AttachmentPointsInEntryOrderAndTheirAssetData)
{
    const auto arms = add("arms", R"("attachmentPoints": [
        {"point": "armLeft", "storeLayout": "BotLabThreeSlotStoreItem", "thrownRewardIcon": "icons/arms"},
        {"point": "armRight", "storeIcon": "right"}])");
    EXPECT_THAT(arms->attachmentPoints(), ElementsAre("armLeft", "armRight"));
    EXPECT_TRUE(arms->supportsAttachmentPoint("armRight"));
    EXPECT_FALSE(arms->supportsAttachmentPoint("head"));
    EXPECT_EQ(arms->getAssetDataForAttachmentPoint("armRight").get("storeIcon"), Value("right"));
    // A point the piece does not have gives a null value, not an error.
    EXPECT_TRUE(arms->getAssetDataForAttachmentPoint("body").isNull());
    // Only the armLeft entry names a thrown icon, and the piece as a whole answers with it. The
    // hat below names none and is not rotated.
    const auto icon = arms->getThrownRewardIconData();
    EXPECT_EQ(icon.imageName, "icons/arms");
    EXPECT_TRUE(icon.rotate);
    EXPECT_FALSE(add("hat", HEAD)->getThrownRewardIconData().rotate);
}

TEST_F(BotEquipmentDataTest, AvailableEquipmentFiltersByPointRobotTypeLockAndPurchase)
{
    add("helmet", R"("attachmentPoints": [{"point": "head"}], "currencyType": "botbucks", "purchasable": true)");
    add("tankArmour", R"("attachmentPoints": [{"point": "body"}], "currencyType": "botbucks", "botRestrictions": ["tankbot"])");
    // With no currency type this piece counts as locked, so it shows up only in queries that ask
    // for locked pieces too.
    add("secret", R"("attachmentPoints": [{"point": "head"}])");
    // Without further arguments the query takes every attachment point and leaves locked pieces
    // out. The tank armour is missing because its restriction list does not hold basebot.
    EXPECT_THAT(keys(BotEquipmentData::getAvailableEquipment("basebot")), ElementsAre("helmet"));
    EXPECT_THAT(keys(BotEquipmentData::getAvailableEquipment("tankbot")), ElementsAre("helmet", "tankArmour"));
    // The third argument lets locked pieces in; the armour now drops out because it sits on the
    // body.
    EXPECT_THAT(keys(BotEquipmentData::getAvailableEquipment("tankbot", "head", true)), ElementsAre("helmet", "secret"));
    // The point "blank" does not filter, as the helmet sits on the head and still passes. The
    // fourth argument keeps purchasable pieces only.
    EXPECT_THAT(keys(BotEquipmentData::getAvailableEquipment("tankbot", "blank", true, true)), ElementsAre("helmet"));
    EXPECT_TRUE(BotEquipmentData::getAvailableEquipment("tankbot", "weaponLeft", true).empty());
}

TEST_F(BotEquipmentDataTest, ValueRangesIncludeBothEndsAndFilterOnAnyTag)
{
    add("cheap", R"("attachmentPoints": [{"point": "head"}], "currencyType": "botbucks", "value": 10, "tags": ["hat"])");
    add("mid", R"("attachmentPoints": [{"point": "head"}], "currencyType": "botbucks", "value": 20)");
    add("dear", R"("attachmentPoints": [{"point": "head"}], "currencyType": "botbucks", "value": 30, "tags": ["gem", "hat"])");
    // This value lies inside the first range, but the piece has no currency type and is locked, so
    // it must not be returned.
    add("locked", R"("attachmentPoints": [{"point": "head"}], "value": 20)");
    add("priceless", R"("attachmentPoints": [{"point": "head"}], "currencyType": "botbucks")");
    // The pieces at exactly 10 and 30 are both in. The one without a value is in no range.
    EXPECT_THAT(keys(BotEquipmentData::getItemsByValueRange(10, 30, {})), ElementsAre("cheap", "mid", "dear"));
    // One shared tag is enough: dear also carries gem and still matches. Raising the lower end to
    // 11 drops cheap, and mid has no tags.
    EXPECT_THAT(keys(BotEquipmentData::getItemsByValueRange(11, 30, {"hat"})), ElementsAre("dear"));
    EXPECT_TRUE(BotEquipmentData::getItemsByValueRange(40, 50, {}).empty());
}

TEST_F(BotEquipmentDataTest, ATileComboComesFromTheTriggerActionOfAnAttachPoint)
{
    const auto fists = add("fists", R"("attachmentPoints": [
        {"point": "fistLeft", "triggerAction": {"classType": "com.quorvane.rivetfall.game::TileCombo",
                                                "args": [["physical", "elemental"], "punch"]}},
        {"point": "fistRight"}, {"point": "tail", "triggerAction": {"classType": "nothing"}}])");
    const auto combo = fists->createTileCombo("fistLeft");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->signature(), 3u);
    EXPECT_EQ(combo->activateAnimName(), "punch");
    // Each call builds a new combo. The first is still held here, so a different address does mean
    // a second object.
    EXPECT_NE(fists->createTileCombo("fistLeft"), combo);
    // The entry exists but has no trigger action; the head on the next line has no entry at all.
    // Both give null.
    EXPECT_EQ(fists->createTileCombo("fistRight"), nullptr);
    EXPECT_EQ(fists->createTileCombo("head"), nullptr);
    // Not one of the eight points: no combo, whatever the entry says.
    EXPECT_EQ(fists->createTileCombo("tail"), nullptr);
}

TEST_F(BotEquipmentDataTest, StoreItemKeysTakeTheirDefaultsWhenAbsent)
{
    const StoreItem empty("empty", Value::map());
    EXPECT_EQ(empty.tab(), std::nullopt);
    EXPECT_EQ(empty.locId(), std::nullopt);
    // The default cost is -1, so a missing cost can be told from a cost of 0, while quantity,
    // savings and sell price default to 0.
    EXPECT_EQ(empty.cost(), -1);
    EXPECT_EQ(empty.quantity(), 0);
    EXPECT_EQ(empty.productId(), std::nullopt);
    EXPECT_EQ(empty.storeButtonLayout(), std::nullopt);
    EXPECT_EQ(empty.savings(), 0);
    EXPECT_EQ(empty.currencyType(), std::nullopt);
    EXPECT_FALSE(empty.purchasable());
    EXPECT_EQ(empty.sellCurrency(), std::nullopt);
    EXPECT_EQ(empty.sellPrice(), 0);
    EXPECT_EQ(empty.itemType(), std::nullopt);
    EXPECT_EQ(empty.itemName(), std::nullopt);
    EXPECT_EQ(empty.revenue(), std::nullopt);

    const StoreItem pack("qbitPack", Value::parse(R"({"tab": "tabQBits", "cost": 4.99, "quantity": 100,
        "currencyType": "money", "productId": "com.quorvane.qbits100", "itemType": "currency", "itemName": "qbits",
        "revenue": 4.99, "savings": 20, "purchasable": true})"));
    // The cost is cut to an integer, 4.99 to 4, while the revenue keeps its fraction.
    EXPECT_EQ(pack.cost(), 4);
    EXPECT_EQ(pack.quantity(), 100);
    EXPECT_EQ(pack.revenue(), 4.99);
    EXPECT_EQ(pack.itemName(), GameConstants::CURRENCY_Q_BITS);
    EXPECT_TRUE(pack.purchasable());
}

TEST(GameConstantsTest, CurrencyNamesHaveStringIdsAndMoneyHasNone)
{
    EXPECT_EQ(GameConstants::getCurrencyString("botbucks"), "CURRENCY_STRING_BOT_BUCKS");
    EXPECT_EQ(GameConstants::getCurrencyString("qbits"), "CURRENCY_STRING_Q_BITS");
    EXPECT_EQ(GameConstants::getCurrencyString("keys"), "CURRENCY_STRING_KEYS");
    // Money is a valid currency type, as the pack above uses it, but it has no string id, so
    // callers must handle an empty result.
    EXPECT_EQ(GameConstants::getCurrencyString("money"), std::nullopt);
    EXPECT_EQ(GameConstants::CURRENCY_BOT_BUCKS_COLOR, 16771132u);
}
