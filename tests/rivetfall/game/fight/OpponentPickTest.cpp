/*
 * Checks how chooseOpponent turns a mission step into a fight opponent: the step names an agent,
 * the agent supplies a name and perhaps a list of robot types, and the step's own range supplies
 * the level. Fixed random draws make every pick predictable. Records live in shared engine state,
 * so they are loaded before the choice is made and cleared by the fixture after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/MissionStep.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/game/fight/OpponentPick.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::data::AgentData;
using rivetfall::data::MissionStep;
using rivetfall::data::RobotData;
using rivetfall::game::fight::chooseOpponent;
using rivetfall::testing::FixedRandom;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class OpponentPickTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // This list runs nut, bolt while addRobots loads bolt, nut, so picking by list position
        // and picking by load order give different robots for the same draw.
        rivetfall::testing::addRecord<AgentData>(
            "named", R"({"behaviours": [{}], "avaiableBotTypes": ["nut", "bolt"], "botName": "Rusty"})");
        rivetfall::testing::addRecord<AgentData>("typeless", R"({"behaviours": [{}], "botName": "Dent"})");
        rivetfall::testing::addRecord<AgentData>("ghostly", R"({"behaviours": [{}], "avaiableBotTypes": ["ghost"]})");
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
    // Kept out of SetUp so that the failure test can run with no robot records at all.
    void addRobots()
    {
        rivetfall::testing::addRecord<RobotData>("bolt",
                                                 R"({"nameLocId": "BOLT", "baseHealth": 46, "healthPerLevel": 4})");
        rivetfall::testing::addRecord<RobotData>("nut",
                                                 R"({"nameLocId": "NUT", "baseHealth": 30, "healthPerLevel": 2})");
    }
    static MissionStep step(const std::string& agent)
    {
        // The agent key is spliced into the JSON text unescaped, so it must not contain quotes or
        // backslashes.
        return MissionStep(Value::parse(R"({"agentSelectFunction": "agentSelect", "agentSelectArgs": {"agentKey": ")" +
                                        agent +
                                        R"("}, "agentLevelFunction": "levelRange",
                                            "agentLevelArgs": {"agentLevelMin": 3, "agentLevelMax": 6}})"));
    }
};

} // namespace

TEST_F(OpponentPickTest, TheStepsAgentGivesTheTypeItNamesOrADrawnOneItsNameAndTheStepsLevel)
{
    addRobots();
    struct Case {
        const char* agent;
        std::vector<double> draws; // the agent's type (when it names types), the type, the level
        const char* type;
        const char* name;
        std::int32_t level;
    };
    // With two types, 0.6 x 2 = 1.2 takes index 1 of the list, bolt. The level range excludes its
    // upper end: 3 + 0.9999 x 3 is cut to 5, not 6, and a draw of 0.5 gives 4.
    for (const Case& c :
         {Case{"named", {0.6, 0.0}, "bolt", "Rusty", 3}, Case{"named", {0.0, 0.9999}, "nut", "Rusty", 5},
          // No type named: one drawn from all types, by the order they were loaded.
          Case{"typeless", {0.2, 0.5}, "bolt", "Dent", 4}, Case{"typeless", {0.7, 0.5}, "nut", "Dent", 4}}) {
        FixedRandom random(c.draws);
        const auto choice = chooseOpponent(step(c.agent), 2, random);
        EXPECT_EQ(choice.agent->key(), c.agent);
        EXPECT_EQ(choice.type->key(), c.type) << c.agent << " " << c.draws[0];
        EXPECT_EQ(choice.name, c.name);
        EXPECT_EQ(choice.level, c.level);
        // Exactly the listed draws must be used up; an extra or skipped draw would shift every
        // later random result.
        EXPECT_EQ(random.next, c.draws.size());
    }
}

TEST_F(OpponentPickTest, ATypeKeyThatDoesNotExistAndNoTypeToDrawFromThrow)
{
    // The single listed type is picked, and then its lookup fails because no robot has that key.
    FixedRandom ghost({0.0, 0.0});
    EXPECT_THAT(
        [&] { chooseOpponent(step("ghostly"), 1, ghost); },
        ThrowsMessage<Error>(StrEq("getStaticData(..): Failed getting static data for [class RobotData]: ghost")));
    FixedRandom none({0.0, 0.0});
    EXPECT_THAT([&] { chooseOpponent(step("typeless"), 1, none); },
                ThrowsMessage<Error>(StrEq(rivetfall::game::fight::NO_ROBOT_TYPE)));
}
