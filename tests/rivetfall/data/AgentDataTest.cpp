/*
 * Builds agent records from short JSON texts and checks what is read or drawn from them: the robot
 * type, the name, the point spending and the behaviours. A helper adds a valid behaviour list to
 * each text, since a record without one is refused on construction. Draws come from a scripted
 * random source, so each expected pick can be worked out by hand. Names also pass through the
 * global dictionary and record store, which have to be filled before a name is read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "tindrel/data/LocalizationData.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::data::AgentData;
using rivetfall::testing::FixedRandom;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

const char* BEHAVIOURS = R"("behaviours": [{"actions": [], "conditions": []}, {"actions": [1]}])";

// The comma is written only when there are members, so an empty text still gives valid JSON
// holding just the behaviours.
AgentData agent(const std::string& members)
{
    return AgentData("grunt", Value::parse("{" + members + (members.empty() ? "" : ", ") + BEHAVIOURS + "}"));
}

class AgentDataTest : public testing::Test {
protected:
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

struct Owner {
    std::string name;
};
struct Behaviour {
    // The address of the owner is kept, not a copy, so the owner must outlive the behaviour.
    Behaviour(Value record, const Owner& owner) : record(std::move(record)), owner(&owner) {}
    Value record;
    const Owner* owner;
};

} // namespace

TEST_F(AgentDataTest, AnAgentWithoutBehavioursIsRefusedWhenItLoads)
{
    // A missing list, an empty one and a value that is no list all end in the same message.
    for (const char* json : {R"({})", R"({"behaviours": []})", R"({"behaviours": "attack"})"})
        EXPECT_THAT([json] { AgentData("lazy", Value::parse(json)); },
                    ThrowsMessage<Error>(StrEq("AgentData [lazy] does not contain any behaviours!")))
            << json;
}

TEST_F(AgentDataTest, TheBotKeyIsDrawnUniformlyAndAnEmptyListGivesNone)
{
    const AgentData typed = agent(R"("avaiableBotTypes": ["basebot", "tankbot", "zapbot"])");
    // Scaled by three entries the draws become 0, 1.02 and 2.997, which cut down to indexes 0, 1
    // and 2.
    FixedRandom random({0.0, 0.34, 0.999});
    EXPECT_EQ(typed.randomBotKey(random), "basebot");
    EXPECT_EQ(typed.randomBotKey(random), "tankbot");
    EXPECT_EQ(typed.randomBotKey(random), "zapbot");
    // This source has no numbers to give, as an empty or missing list needs no draw.
    FixedRandom unused({});
    EXPECT_EQ(agent(R"("avaiableBotTypes": [])").randomBotKey(unused), std::nullopt);
    EXPECT_EQ(agent("").randomBotKey(unused), std::nullopt);
}

TEST_F(AgentDataTest, AFixedNameIsTranslatedAndWithoutOneEachReadDrawsFromTheGroup)
{
    tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
        "localizationDatabase", Value::parse(R"({"dictionary": {"BOSS": "Crusher", "E1": "Nut", "E2": "Gear"}})")));
    rivetfall::testing::addRecord<rivetfall::data::RobotNames>("enemyNamesEasy", R"(["E1", "E2"])");
    FixedRandom random({0.9, 0.1});
    // The fixed name wins over the group and uses up no draw. The 0.9 is therefore left for the
    // first grouped read, where 0.9 * 2 = 1.8 picks index 1, E2, and 0.1 then picks E1.
    EXPECT_EQ(agent(R"("botName": "BOSS", "robotNameGroup": "enemyNamesEasy")").botName(random), "Crusher");
    const AgentData grouped = agent(R"("robotNameGroup": "enemyNamesEasy")");
    EXPECT_EQ(grouped.botName(random), "Gear");
    EXPECT_EQ(grouped.botName(random), "Nut");
}

TEST_F(AgentDataTest, PointDistributionCapsDefaultToTheRobotTypesOwnMaximum)
{
    const AgentData spender = agent(R"("pointDistribution": {"extraUnspentPoints": 4, "maxPhysical": 10,
        "chanceOfPhysical": 3, "chanceOfElemental": 1, "chanceOfDefense": 0.5, "chanceOfShieldCapacity": 2})");
    EXPECT_EQ(spender.extraUnspentPoints(), 4);
    EXPECT_EQ(spender.maxPhysical(), 10);
    // A cap of -1 stands for one the record does not give.
    EXPECT_EQ(spender.maxElemental(), -1);
    EXPECT_EQ(spender.maxDefense(), -1);
    EXPECT_EQ(spender.maxShieldCapacity(), -1);
    EXPECT_EQ(spender.physicalSpendWeight(), 3);
    EXPECT_EQ(spender.elementalSpendWeight(), 1);
    EXPECT_EQ(spender.defenseSpendWeight(), 0.5);
    EXPECT_EQ(spender.shieldCapacitySpendWeight(), 2);
    EXPECT_EQ(agent("").extraUnspentPoints(), 0);
    EXPECT_EQ(spender.numPowerUpSlots(), 0);
}

TEST_F(AgentDataTest, BehavioursAreBuiltOnePerRecordInOrderWithTheOwner)
{
    const AgentData grunt = agent("");
    const Owner robot{"enemy"};
    const auto behaviours = grunt.createBehaviours<Behaviour>(robot);
    ASSERT_EQ(behaviours.size(), 2u);
    // The behaviour must hold the very record of the agent, not an equal copy.
    EXPECT_TRUE(behaviours[0]->record.sameRef(grunt.behaviours().at(0)));
    EXPECT_TRUE(behaviours[1]->record.sameRef(grunt.behaviours().at(1)));
    EXPECT_EQ(behaviours[1]->owner, &robot);
}
