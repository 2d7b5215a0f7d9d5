/*
 * Checks how mission records and their steps are read: bad scores and opponent counts stop the
 * mission with an exact message, missing keys take defaults, and steps pick agents, levels and
 * rewards. The fixture loads the data that the default agent pick walks through, from the player
 * level to a pool of pools, then to a pool of agents, then to an agent. Scripted random values
 * make most picks traceable by hand, while one test pins the results of the seeded generator. The
 * records live in engine-wide state, so they are loaded anew before each test and torn down after
 * it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/reward/MissionReward.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/data/pool/PoolData.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::data::AgentData;
using rivetfall::data::MissionData;
using rivetfall::data::MissionStep;
using rivetfall::data::TweakableData;
using rivetfall::data::reward::MissionReward;
using rivetfall::testing::FixedCondition;
using rivetfall::testing::FixedRandom;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::ClassType;
using tindrel::core::ObjectConstructor;
using tindrel::data::pool::PoolData;

namespace {

// A minimal reward whose value is the "amount" of its record, so that tests can tell built rewards
// apart. The data is copied to the base because the body still reads it afterwards; the
// invalidating conditions are only passed on and can be moved.
struct TestReward : MissionReward {
    static inline const std::string KEY = "com.quorvane.test.TestReward";
    TestReward(Value data, Value invalidate) : MissionReward(data, std::move(invalidate))
    {
        _value = static_cast<std::int32_t>(data.get("amount").toInt());
    }
};

class MissionDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        struct Constructor : ObjectConstructor {
            Constructor()
            {
                registerClassType(ClassType::of<FixedCondition>(FixedCondition::KEY,
                                                                ClassType::constructor<FixedCondition, Value>()));
                // The parameter types after the class match the args of a descriptor: two values
                // for this reward, one for the condition above.
                registerClassType(
                    ClassType::of<TestReward>(TestReward::KEY, ClassType::constructor<TestReward, Value, Value>()));
            }
        };
        tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
        // Levels 1 to 4 lead to lowLevels, and 5 upwards to highLevels, whose entry has no upper
        // bound. Level 0 is left uncovered, which the data error test relies on.
        rivetfall::testing::addRecord<TweakableData>("tweakables", R"({"agentPoolLevels": [
            {"minLevel": 1, "maxLevel": 4, "poolName": "lowLevels"},
            {"minLevel": 5, "poolName": "highLevels"}]})");
        rivetfall::testing::addRecord<PoolData>("lowLevels", R"([{"id": "easyAgents"}])");
        // These ids name further pools, not agents. An entry without a weight counts 1, so the
        // total is 1 + 3 = 4 and easyAgents takes the draws below 0.25.
        rivetfall::testing::addRecord<PoolData>("highLevels", R"([{"id": "easyAgents"}, {"id": "hardAgents", "weight": 3}])");
        rivetfall::testing::addRecord<PoolData>("easyAgents", R"([{"id": "grunt"}, {"id": "scout"}])");
        rivetfall::testing::addRecord<PoolData>("hardAgents", R"([{"id": "boss"}])");
        // A picked id is resolved to its AgentData record, and a key without one throws, so each
        // id in the agent pools needs a record here.
        for (const char* key : {"grunt", "scout", "boss"})
            rivetfall::testing::addRecord<AgentData>(key, R"({"behaviours": [{}]})");
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

MissionStep step(const char* json)
{
    return MissionStep(Value::parse(json));
}

} // namespace

TEST_F(MissionDataTest, AKeyScoreBelowOneStopsTheMissionWithItsText)
{
    EXPECT_THAT([] { MissionData("m1", Value::parse(R"({"keyScores": [100, 0]})")); },
                ThrowsMessage<Error>(StrEq("MissionData [m1] contains keyScore [0]. Value must be greater than zero.")));
    // The limit is 1 rather than 0: a fraction such as 0.5 is refused too, and 1 in the next
    // record passes.
    EXPECT_THAT([] { MissionData("m2", Value::parse(R"({"keyScores": [0.5]})")); },
                ThrowsMessage<Error>(StrEq("MissionData [m2] contains keyScore [0.5]. Value must be greater than zero.")));
    const MissionData fine("m3", Value::parse(R"({"keyScores": [1, 2500]})"));
    EXPECT_EQ(fine.keyScoreLevels(), (std::vector<double>{1, 2500}));
}

namespace {

// One refused count. The text of numBots is spliced into the record and also expected inside the
// message, so it must be spelled the way a Value prints it, such as 1e+300.
struct BadBotCount {
    // Becomes part of the generated test name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    const char* numBots;
};

// Takes the parameter interface alone, because TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class MissionDataBotCountTest : public MissionDataTest, public testing::WithParamInterface<BadBotCount> {};

} // namespace

TEST_P(MissionDataBotCountTest, AStepOfTooManyOrNegativeOpponentsIsRefusedByMissionStepAndValue)
{
    // The first step is valid, so the index in the message has to be that of the failing step,
    // counted from zero.
    const std::string record = std::string(R"({"steps": [{"numBots": 1}, {"numBots": )") + GetParam().numBots + "}]}";
    EXPECT_THAT([&] { MissionData("m1", Value::parse(record)); },
                ThrowsMessage<Error>(StrEq(std::string("MissionData [m1] has steps[1].numBots [") + GetParam().numBots +
                                           "]: it must be -1 (endless) or from 0 to 100.")));
}

// MinusAHalf would become 0 if cut to an integer, and Huge fits no integer type, so the check has
// to look at the number before it is converted. 101 and -2 sit just outside the accepted values.
INSTANTIATE_TEST_SUITE_P(Steps, MissionDataBotCountTest,
                         testing::Values(BadBotCount{"AMillion", "1000000"}, BadBotCount{"OneAboveTheLimit", "101"},
                                         BadBotCount{"MinusTwo", "-2"}, BadBotCount{"MinusAHalf", "-0.5"},
                                         BadBotCount{"Huge", "1e+300"}),
                         [](const testing::TestParamInfo<BadBotCount>& info) { return std::string(info.param.name); });

TEST_F(MissionDataTest, EndlessStepsAndCountsUpToTheLimitAreKept)
{
    const MissionData mission("m1", Value::parse(R"({"steps": [{"numBots": -1}, {"numBots": 0}, {"numBots": 100},
        {"numBots": "many"}]})"));
    ASSERT_EQ(mission.steps().size(), 4u);
    EXPECT_EQ(mission.steps()[0].numBots(), MissionStep::INFINITE_BOTS);
    EXPECT_EQ(mission.steps()[2].numBots(), 100);
    // Text is not refused like a number out of range; it reads as 0 opponents.
    EXPECT_EQ(mission.steps()[3].numBots(), 0);
}

TEST_F(MissionDataTest, ProgressStepsAreTheFirstTheLastAndTheBreakPoints)
{
    // Step 0 is the first, step 1 a break point and step 3 the last, which makes 3; step 2 does
    // not count. A lone step is first and last at once but counts once.
    const MissionData four("m", Value::parse(R"({"steps": [{}, {"missionBreak": true}, {}, {}]})"));
    EXPECT_EQ(four.numProgressSteps(), 3);
    EXPECT_EQ(MissionData("one", Value::parse(R"({"steps": [{}]})")).numProgressSteps(), 1);
    EXPECT_EQ(MissionData("none", Value::map()).numProgressSteps(), 0);
}

TEST_F(MissionDataTest, MissingMissionKeysTakeTheirDefaults)
{
    MissionData mission("m", Value::map());
    EXPECT_TRUE(mission.steps().empty());
    EXPECT_TRUE(mission.keyScoreLevels().empty());
    EXPECT_EQ(mission.keysToUnlock(), 0);
    EXPECT_EQ(mission.displayOrder(), 0);
    EXPECT_EQ(mission.totalMoves(), 0);
    EXPECT_EQ(mission.nameLocId(), std::nullopt);
    EXPECT_TRUE(mission.shownConditions().empty());
    const MissionData given("g", Value::parse(R"({"keysToUnlock": 3.7, "totalMoves": 25, "nameLocId": "M_NAME"})"));
    // Fractions are cut, not rounded: 3.7 gives 3.
    EXPECT_EQ(given.keysToUnlock(), 3);
    EXPECT_EQ(given.totalMoves(), 25);
    EXPECT_EQ(given.nameLocId(), "M_NAME");
}

TEST_F(MissionDataTest, ShownConditionsAreBuiltOnceAndShared)
{
    MissionData mission("m", Value::parse(R"({"shownConditions": [
        {"classType": "com.quorvane.test.FixedCondition", "args": [{"holds": true}]}]})"));
    const auto& first = mission.shownConditions();
    ASSERT_EQ(first.size(), 1u);
    // Pointers are compared because a list rebuilt on the second call would hold a different
    // object. The sharing matters to callers that change a condition's params and expect other
    // holders to see it.
    EXPECT_EQ(mission.shownConditions()[0], first[0]);
}

TEST_F(MissionDataTest, AStepWithoutBoardSetupOrKnownFunctionsUsesTheDefaults)
{
    // Neither function value is usable, one being an unknown name and the other a number. Both
    // fall back to the default without an error.
    const MissionStep plain = step(R"({"agentSelectFunction": "pickSomebody", "agentLevelFunction": 7})");
    EXPECT_EQ(plain.numBots(), 0);
    EXPECT_FALSE(plain.isBreakPoint());
    EXPECT_EQ(plain.gameBoardLayout(), std::nullopt);
    EXPECT_TRUE(plain.dropWeights().isNull());
    EXPECT_TRUE(plain.startingPattern().isNull());
    // -1 marks a maximum that the step does not set, just as null does for the weights and the
    // pattern above.
    EXPECT_EQ(plain.frenzyMeterMax(), -1);
    EXPECT_EQ(plain.agentSelectFunction(), "defaultSelectFunc");
    EXPECT_EQ(plain.agentLevelFunction(), "defaultLevelFunc");

    const MissionStep board = step(R"({"numBots": -1, "boardSetup": {"gameBoardLayout": "board6x6",
        "dropWeights": [1, 1], "frenzyMeterMax": 80, "startingPattern": {"rows": []}}})");
    EXPECT_EQ(board.numBots(), MissionStep::INFINITE_BOTS);
    EXPECT_EQ(board.gameBoardLayout(), "board6x6");
    EXPECT_EQ(board.dropWeights().size(), 2u);
    EXPECT_EQ(board.frenzyMeterMax(), 80);
    EXPECT_TRUE(board.startingPattern().isMap());
}

TEST_F(MissionDataTest, LevelPicksCoverTheirRangesWithoutTheTop)
{
    struct Case {
        const char* stepJson;
        std::int32_t playerLevel;
        double r;
        std::int32_t expected;
    };
    const char* range = R"({"agentLevelFunction": "levelRange", "agentLevelArgs": {"agentLevelMin": 3, "agentLevelMax": 6}})";
    // The named range runs from 3 up to but not including 6, so r = 0.5 gives 3 + floor(0.5 * 3) =
    // 4 and 0.9999 gives 5. The "{}" cases use the default function, which depends on the player
    // level: level 10 reaches from 5 to 14, while level 1 gives 0 at both ends.
    for (const Case c : {Case{range, 1, 0.0, 3}, Case{range, 1, 0.5, 4}, Case{range, 1, 0.9999, 5},
                         Case{"{}", 10, 0.0, 5}, Case{"{}", 10, 0.9999, 14}, Case{"{}", 1, 0.0, 0},
                         Case{"{}", 1, 0.9999, 0}, Case{"{}", 0, 0.5, 0}, Case{"{}", 7, 0.5, 6}}) {
        // A new source for each case, so the pick reads exactly this case's value.
        FixedRandom random({c.r});
        EXPECT_EQ(step(c.stepJson).pickLevel(c.playerLevel, random), c.expected) << c.stepJson << " " << c.r;
    }
}

TEST_F(MissionDataTest, TheDefaultAgentPickDrawsAPoolOfPoolsForTheLevelAndThenAnAgent)
{
    // A pick uses two draws, and a pool with a single entry still uses one up. Otherwise 0.0 would
    // go to the agent draw and give grunt instead of scout.
    const MissionStep plain = step("{}");
    // Level 3: "lowLevels" has one entry, the second draw picks among grunt and scout.
    FixedRandom low({0.0, 0.7});
    EXPECT_EQ(plain.pickAgent(3, low)->key(), "scout");
    // Level 20: "highLevels" weighs 1 and 3, so 0.5 draws "hardAgents".
    FixedRandom high({0.5, 0.0});
    EXPECT_EQ(plain.pickAgent(20, high)->key(), "boss");
}

TEST_F(MissionDataTest, ANamedPoolOrAgentIsPickedAsTheStepSays)
{
    // The value 0.0 takes the first entry of easyAgents. The agentSelect steps name their agent
    // outright, and an unknown key raises the static data error instead of returning null.
    FixedRandom random({0.0});
    EXPECT_EQ(step(R"({"agentSelectFunction": "agentPoolSelect", "agentSelectArgs": {"agentPool": "easyAgents"}})")
                  .pickAgent(1, random)
                  ->key(),
              "grunt");
    EXPECT_EQ(step(R"({"agentSelectFunction": "agentSelect", "agentSelectArgs": {"agentKey": "boss"}})")
                  .pickAgent(1, random)
                  ->key(),
              "boss");
    EXPECT_THAT([&] {
        step(R"({"agentSelectFunction": "agentSelect", "agentSelectArgs": {"agentKey": "ghost"}})").pickAgent(1, random);
    }, ThrowsMessage<Error>(StrEq("getStaticData(..): Failed getting static data for [class AgentData]: ghost")));
}

TEST_F(MissionDataTest, ALevelThatNoPoolEntryCoversIsADataErrorNamingTheLevel)
{
    FixedRandom random({0.5, 0.5});
    // Level 0 lies below the lowest minLevel, 1. The pick stops with an error rather than falling
    // back to the nearest pool.
    EXPECT_THAT([&] { step("{}").pickAgent(0, random); },
                ThrowsMessage<Error>(StrEq("No entry of agentPoolLevels covers player level [0].")));
}

TEST_F(MissionDataTest, SeededDrawsAreTheSameOnEveryRun)
{
    const auto draws = [](std::uint64_t seed) {
        tindrel::utils::Random random(seed);
        const MissionStep plain(Value::map());
        std::string out;
        for (int i = 0; i < 4; ++i) {
            // Agent and level come from the same generator, agent first. Swapping the two calls or
            // adding a draw inside either would shift the later results and break the pinned
            // texts.
            const auto agent = plain.pickAgent(3, random);
            out += agent->key() + "@" + std::to_string(plain.pickLevel(3, random)) + " ";
        }
        return out;
    };
    // Player level 3 leads only to easyAgents, so grunt and scout are the only names possible.
    // Changed texts mean that seeded games would also play out differently.
    EXPECT_EQ(draws(7), "scout@0 grunt@0 scout@1 scout@2 ");
    EXPECT_EQ(draws(2024), "scout@1 grunt@0 scout@0 scout@2 ");
}

TEST_F(MissionDataTest, StepRewardsAreBuiltInOrderKeepingOnlyThoseAvailableNow)
{
    // The second argument lists conditions that invalidate the reward, so the sense is reversed:
    // 20 is dropped because its condition holds, and 30 stays because its condition does not. Null
    // sets no condition, so 10 stays.
    const MissionStep rewarded = step(R"({"rewards": [
        {"classType": "com.quorvane.test.TestReward", "args": [{"amount": 10}, null]},
        {"classType": "com.quorvane.test.TestReward", "args": [{"amount": 20},
            [{"classType": "com.quorvane.test.FixedCondition", "args": [{"holds": true}]}]]},
        {"classType": "com.quorvane.test.TestReward", "args": [{"amount": 30},
            [{"classType": "com.quorvane.test.FixedCondition", "args": [{"holds": false}]}]]}]})");
    const auto rewards = rewarded.createRewards();
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0]->value(), 10);
    EXPECT_EQ(rewards[1]->value(), 30);
    // Each call builds new rewards, unlike the shared shown conditions. The first list is still
    // alive here, so the two addresses cannot coincide by reuse.
    EXPECT_NE(rewarded.createRewards()[0], rewards[0]);
    // The class is registered and can be built, but it is no MissionReward. That raises an error
    // instead of leaving the entry out.
    EXPECT_THAT([] {
        step(R"({"rewards": [{"classType": "com.quorvane.test.FixedCondition", "args": [{}]}]})").createRewards();
    }, ThrowsMessage<Error>(StrEq("Object with classType [com.quorvane.test.FixedCondition] is not a mission reward.")));
}
