/*
 * Checks a robot's levelling, health, equipment slots and saved form, together with the prices of
 * its equipment. Most tests build robots of type "bolt" directly from the fixture's records, so
 * the expected numbers follow from those records. Equipment is checked from both sides, since a
 * slot points to its piece and the piece points back to its robot, and a change has to keep the
 * two in step. The events sent on the way are read from the fixture's recorder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerRecordsTestSupport.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"

using platform::runtime::Value;
using rivetfall::data::player::BotEquipmentInfo;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::player::RobotInfo;
using testing::ElementsAre;

namespace {

class RobotInfoTest : public rivetfall::testing::PlayerRecordsTest {};

} // namespace

TEST_F(RobotInfoTest, XPToTheNextLevelIsFivePerLevelUpTo250)
{
    EXPECT_EQ(RobotInfo::getXPToNextLevel(1), 5);
    EXPECT_EQ(RobotInfo::getXPToNextLevel(49), 245);
    EXPECT_EQ(RobotInfo::getXPToNextLevel(50), 250);
    // Five times this level is 10,000,000,000, which does not fit in 32 bits, so the limit has to
    // hold without the product overflowing.
    EXPECT_EQ(RobotInfo::getXPToNextLevel(2000000000), 250);
}

TEST_F(RobotInfoTest, TwentyXPTakeALevelOneRobotToLevelThreeWithFiveLeftAndTwoLevelsOfPoints)
{
    auto robot = std::make_shared<RobotInfo>(0, "Rex", bolt);
    // Level 1 takes 5 and level 2 takes 10, which leaves 20 - 15 = 5 towards the next level. Two
    // levels at 2 points each give the 4 unspent points.
    robot->addXP(20);
    EXPECT_EQ(robot->level(), 3);
    EXPECT_EQ(robot->xp(), 5);
    EXPECT_EQ(robot->unspentPoints(), 4);

    auto quiet = std::make_shared<RobotInfo>(0, "Rex", bolt);
    // With false the levels are still gained, but no points are handed out for them.
    quiet->addXP(20, false);
    EXPECT_EQ(quiet->level(), 3);
    EXPECT_EQ(quiet->unspentPoints(), 0);
}

TEST_F(RobotInfoTest, ALevelUpRaisesTheCurrentHealthByTheGrowthOfTheTypesHealth)
{
    auto robot = std::make_shared<RobotInfo>(0, "Rex", bolt);
    // 46 + 4 * 1. No base equipment has been created, so the helmet's 4 health is not in it.
    ASSERT_EQ(robot->getMaxHealth(), 50);
    robot->setHealth(30);
    robot->addXP(5);
    // The maximum grows from 50 to 54 and the current health by the same 4, from 30 to 34. A
    // level-up does not heal the robot fully.
    EXPECT_EQ(robot->health(), 34);
    EXPECT_EQ(robot->getMaxHealth(), 54);
}

TEST_F(RobotInfoTest, EmptyingAPointFallsBackToItsBaseItemAndEveryCallSendsItemEquipped)
{
    auto robot = std::make_shared<RobotInfo>(0, "Rex", bolt);
    robot->createBaseEquipment(true);
    auto base = robot->getBaseEquipment("head");
    ASSERT_TRUE(base);
    EXPECT_EQ(robot->getEquipment("head"), base);
    EXPECT_EQ(base->baseAttachPoint, "head");
    // 50 at level 1 plus the 4 from the base helmet.
    EXPECT_EQ(robot->getMaxHealth(), 54);

    auto other = std::make_shared<BotEquipmentInfo>(helm);
    robot->setEquipment("head", other);
    // A replaced base item loses its robot but stays remembered as the base of its point, which is
    // what the next call falls back to.
    EXPECT_EQ(base->robotInfo(), nullptr);
    EXPECT_EQ(other->robotInfo(), robot);
    robot->setEquipment("head", nullptr);
    EXPECT_EQ(robot->getEquipment("head"), base);
    // The event names the piece that ended up on the point, here the base item, and not the null
    // that was passed in.
    EXPECT_EQ(lastData.get("item").asObject<BotEquipmentInfo>(), base);
    EXPECT_EQ(lastData.get("previousItem").asObject<BotEquipmentInfo>(), other);
    EXPECT_EQ(lastData.get("bot").asObject<RobotInfo>(), robot);
    EXPECT_EQ(other->robotInfo(), nullptr);
    // False as the third argument turns the fallback off, so the point really ends up empty.
    robot->setEquipment("head", nullptr, false);
    EXPECT_EQ(robot->getEquipment("head"), nullptr);
    robot->setEquipment("tail", other);
    // One from the base item, three from the calls; the call on "tail" sends nothing.
    EXPECT_THAT(heard, ElementsAre("ITEM_EQUIPPED head", "ITEM_EQUIPPED head", "ITEM_EQUIPPED head", "ITEM_EQUIPPED head"));
}

TEST_F(RobotInfoTest, EquippingAPieceAnotherRobotWearsTakesItOffThatRobot)
{
    auto first = std::make_shared<RobotInfo>(0, "A", bolt);
    auto second = std::make_shared<RobotInfo>(1, "B", bolt);
    auto piece = std::make_shared<BotEquipmentInfo>(sword);
    first->setEquipment("weaponLeft", piece);
    second->setEquipment("weaponLeft", piece);
    // Bolt has a base item for the head only, so the emptied weapon point has nothing to fall back
    // to.
    EXPECT_EQ(first->getEquipment("weaponLeft"), nullptr);
    EXPECT_EQ(second->getEquipment("weaponLeft"), piece);
    EXPECT_EQ(piece->robotInfo(), second);
}

TEST_F(RobotInfoTest, TheSavedFormHasFourteenKeysAndAMissingLevelReadsTotalXPAsALifetimeTotal)
{
    auto robot = std::make_shared<RobotInfo>(2, "", bolt, 4);
    const Value saved = robot->serialize();
    // An exact count, so a key added to or dropped from the saved form shows up here.
    EXPECT_EQ(saved.size(), 14u);
    // An empty name has to survive as an empty string and not be replaced or left out.
    EXPECT_EQ(saved.get("name").toString(), "");
    auto read = std::make_shared<RobotInfo>();
    read->deserialize(saved);
    EXPECT_EQ(read->serialize(), saved);

    auto old = std::make_shared<RobotInfo>();
    // Without a level, the 20 is spent from level 1 upwards as in addXP: 5 and 10 are used and 5
    // remain. No points are given for these levels, and the stored health of 12 is kept without
    // the growth a live level-up adds.
    old->deserialize(Value::parse(R"({"id": 0, "dataKey": "bolt", "totalXP": 20, "health": 12})"));
    EXPECT_EQ(old->level(), 3);
    EXPECT_EQ(old->xp(), 5);
    EXPECT_EQ(old->unspentPoints(), 0);
    EXPECT_EQ(old->health(), 12);
}

TEST_F(RobotInfoTest, APieceSellsForItsShareOfDurabilityButNeverBelowATenth)
{
    BotEquipmentInfo piece(helm);
    std::vector<std::int32_t> prices;
    // The price is 200 * durability / 10, so 3 gives 60. At 0 the share would be nothing, and the
    // floor of a tenth keeps it at 20.
    for (int durability : {10, 5, 3, 1, 0}) {
        piece.curDurability = durability;
        prices.push_back(piece.curSellPrice());
    }
    EXPECT_THAT(prices, ElementsAre(200, 100, 60, 20, 20));
    // Durability is still 0 from the loop: 10 missing points at the head's repair cost of 3.
    EXPECT_EQ(piece.curRepairCost(), 30);

    BotEquipmentInfo lasting(sword);
    // The sword's record has no durability, which -99 marks. Such a piece sells at its full price
    // and costs nothing to repair.
    EXPECT_EQ(lasting.curDurability, -99);
    EXPECT_EQ(lasting.curSellPrice(), 60);
    EXPECT_EQ(lasting.curRepairCost(), 0);
}

TEST_F(RobotInfoTest, TheStatIconAndSlotTablesAnswerByPointAndSign)
{
    EXPECT_EQ(RobotInfo::getTriggerImageForAttachmentPoint("fistLeft"), "textures/shared/main_menu.atf:trigger_fistLeft");
    EXPECT_EQ(RobotInfo::getNameForAttachmentPoint("weaponRight"), "BOT_LAB_ITEM_SLOT_WEAPON_RIGHT");
    EXPECT_EQ(RobotInfo::getNameForAttachmentPoint("blank"), std::nullopt);
    EXPECT_EQ(RobotInfo::getStatImage("elementalIconStrength", 2), "textures/shared/main_menu.atf:delta_fire_up");
    EXPECT_EQ(RobotInfo::getStatImage("defenseIconStrength", -1), "textures/shared/main_menu.atf:delta_shield_down");
    // An amount of zero is neither up nor down, so there is no picture for it.
    EXPECT_EQ(RobotInfo::getStatImage("healthAmount", 0), std::nullopt);
}
