/*
 * Puts robots into a fight through their record wrapper and checks that health, shield and bought
 * stats land in the RobotInfo behind it, then checks that agent action classes can be built from
 * their names. The fixture installs the object constructor and adds the tuning, robot and
 * equipment records; the fight test builds its RobotInfo objects from those and creates GameRobots
 * over them. The engine state is shared by the tests, so it is torn down after each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/agent/AgentAction.hpp"
#include "rivetfall/game/agent/BehaviourState.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/game/robot/RobotInfoRecord.hpp"

using platform::runtime::Value;
using rivetfall::data::player::BotEquipmentInfo;
using rivetfall::data::player::RobotInfo;
using rivetfall::game::fight::FightContext;
using rivetfall::game::robot::GameRobot;
using rivetfall::game::robot::RobotInfoRecord;

namespace {

class RobotInfoRecordTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The sword record names its combo only by class and arguments, so the constructor has to
        // be in place before a fight can turn that into an object.
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>(
            "tweakables", R"({"upgradePointValue": 0.25, "actionEffectThreshold_Super": 20})");
        bolt = rivetfall::testing::addRecord<rivetfall::data::RobotData>(
            "bolt", R"({"nameLocId": "BOLT", "element": "water", "baseHealth": 46, "healthPerLevel": 4,
                        "baseShield": 10, "physicalStrengthMax": 50, "elementalStrengthMax": 50,
                        "defenseStrengthMax": 50, "shieldCapacityMax": 50})");
        sword = rivetfall::testing::addRecord<rivetfall::data::BotEquipmentData>(
            "sword", R"({"attachmentPoints": [{"point": "weaponLeft", "triggerAction":
                {"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["physical", "energy"]]}}]})");
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    std::shared_ptr<rivetfall::data::RobotData> bolt;
    std::shared_ptr<rivetfall::data::BotEquipmentData> sword;
};

} // namespace

TEST_F(RobotInfoRecordTest, ABattleRobotKeepsItsHealthShieldAndBoughtStatsInTheRobotRecord)
{
    FightContext fight({.logic = 1});
    auto info = std::make_shared<RobotInfo>(0, "Rex", bolt);
    info->setEquipment("weaponLeft", std::make_shared<BotEquipmentInfo>(sword));
    info->setHealth(3);
    auto enemyInfo = std::make_shared<RobotInfo>(1, "Foe", bolt);
    const auto player = GameRobot::create(0, std::make_shared<RobotInfoRecord>(info), fight);
    const auto enemy = GameRobot::create(1, std::make_shared<RobotInfoRecord>(enemyInfo), fight);
    // Creation refills the robot: the 3 set above is replaced by the full 50, which is baseHealth
    // 46 plus one healthPerLevel of 4.
    EXPECT_EQ(info->health(), 50);
    EXPECT_EQ(player->element(), rivetfall::data::RobotData::ELEMENT_WATER);
    ASSERT_EQ(player->combos().size(), 1u);
    EXPECT_EQ(player->combos()[0]->attachmentPoint, "weaponLeft");

    // Setting the agent spends its 3 extra points at once. Shield capacity has chance 1 and the
    // other stats chance 0, so the random choice can have just one result: capacity 3, and a
    // maximum shield of baseShield 10 + 3 = 13.
    enemy->setAgent(std::make_shared<rivetfall::data::AgentData>("a", Value::parse(R"({
        "behaviours": [{"actions": [{"classType": "com.quorvane.rivetfall.game.agent.WaitAgentAction", "args": [1]}]}],
        "pointDistribution": {"extraUnspentPoints": 3, "chanceOfPhysical": 0, "chanceOfElemental": 0,
                              "chanceOfDefense": 0, "chanceOfShieldCapacity": 1}})")),
                    player);
    EXPECT_EQ(enemyInfo->shieldCapacity(), 3);
    EXPECT_EQ(enemy->maxShield(), 13);

    Value defeated;
    fight.events().setRelay([&defeated](const std::string& type, const Value& data) {
        if (type == "ROBOT_DEFEATED")
            defeated = data.get("robot");
    });
    enemy->activateShield(5, GameRobot::SHIELD_TYPE_NORMAL);
    EXPECT_EQ(enemyInfo->shield(), 5);
    // The blow of 60 exceeds health and shield together, 50 + 5 = 55, so the robot falls even if
    // the shield absorbs its full 5. Health is expected to stop at 0, not go below it.
    enemy->handleAttack(player, 0, nullptr, 60, {});
    EXPECT_EQ(enemyInfo->health(), 0);
    EXPECT_EQ(defeated.asObject<RobotInfo>(), enemyInfo);
    player->dispose();
    enemy->dispose();
}

TEST_F(RobotInfoRecordTest, TheGamesRegistryBuildsTheFourAgentActionsByTheirKeys)
{
    const rivetfall::core::CustomObjectConstructorCore registry;
    const std::vector<std::pair<std::string, std::string>> descriptors{
        {"BasicAttackAgentAction", R"(["physical", 1, 2, 1])"},
        {"ComboAttackAgentAction",
         R"([{"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["energy"]]}, 1, 2, 1])"},
        {"SpecialAttackAgentAction", R"(["freeze", {}, 1, 2, 1])"},
        {"WaitAgentAction", R"([2, "timer"])"}};
    for (const auto& [kind, args] : descriptors) {
        // The lookup name joins package and class with a dot, while the built object reports its
        // own name with "::" before the class, so the two strings are not interchangeable here.
        const auto object = registry.createFromName("com.quorvane.rivetfall.game.agent." + kind, Value::parse(args));
        ASSERT_NE(std::dynamic_pointer_cast<rivetfall::game::agent::AgentAction>(object), nullptr) << kind;
        EXPECT_EQ(object->qualifiedClassName(), "com.quorvane.rivetfall.game.agent::" + kind);
    }
}
