/*
 * Covers a mission's progress through its steps and a world's progress through its regions, on the
 * static records the shared fixture loads or on small missions written inline as JSON. A
 * MissionInfo keeps a cursor that advance() moves fight by fight, and step names, remaining
 * fights, board data and saves are all read from it. Saves are tested by serializing one object
 * and reading the result into a new one built on the same record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerRecordsTestSupport.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/WorldInfo.hpp"

using platform::runtime::Value;
using rivetfall::data::MissionData;
using rivetfall::data::player::MissionInfo;
using rivetfall::data::player::WorldInfo;
using testing::ElementsAre;

namespace {

class MissionAndWorldInfoTest : public rivetfall::testing::PlayerRecordsTest {
protected:
    // Files the record under the given key as well as returning it; the key is also what the step
    // names below start with.
    static std::shared_ptr<MissionData> mission(const std::string& key, const std::string& json)
    {
        return rivetfall::testing::addRecord<MissionData>(key, json);
    }
};

} // namespace

TEST_F(MissionAndWorldInfoTest, NextKeyScoreIsTheLowestLevelAboveTheBestScore)
{
    MissionInfo info(m1);
    std::vector<std::int32_t> next;
    for (int best : {50, 600, 1000}) {
        info.bestScore = best;
        next.push_back(info.nextKeyScore());
    }
    // A level equal to the best score is already reached, so 1000 finds none above it and gives
    // -1.
    EXPECT_THAT(next, ElementsAre(100, 1000, -1));
}

TEST_F(MissionAndWorldInfoTest, FightsRemainingCountLaterStepsAndAnEndlessStepNeverMovesOn)
{
    MissionInfo info(m1);
    info.advance();
    EXPECT_EQ(info.fightsRemaining(), 4);
    info.advance();
    // After two advances nextStep() already names the step that the third advance enters.
    EXPECT_EQ(info.nextStep(), &m1->steps()[1]);
    info.advance();
    EXPECT_EQ(info.currentStep(), &m1->steps()[1]);

    MissionInfo endless(mission("endless", R"({"steps": [{"numBots": 2}, {"numBots": -1}]})"));
    EXPECT_EQ(endless.fightsRemaining(), 1);
    // Two advances use up the two fights of the first step; the five after that stay on index 1,
    // because -1 bots means the step has no end.
    endless.advance();
    endless.advance();
    for (int i = 0; i < 5; ++i)
        endless.advance();
    EXPECT_EQ(endless.getStepIndex(endless.currentStep()), 1);
}

TEST_F(MissionAndWorldInfoTest, StepNamesRunABBAndThenCAfterABreak)
{
    EXPECT_EQ(MissionInfo(m2).uniqueMissionStepName(), "m2");
    MissionInfo plain(mission("p", R"({"steps": [{"numBots": 1}, {"numBots": 1}, {"numBots": 1}]})"));
    MissionInfo broken(mission("b", R"({"steps": [{"numBots": 1}, {"numBots": 1, "missionBreak": true}, {"numBots": 1}]})"));
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back(plain.uniqueMissionStepName());
        plain.advance();
    }
    // Two advances pass the step with the break. The same position without a break is the second
    // "pB" above, so the break alone moves the letter on to C.
    broken.advance();
    broken.advance();
    names.push_back(broken.uniqueMissionStepName());
    EXPECT_THAT(names, ElementsAre("pA", "pB", "pB", "bC"));
}

TEST_F(MissionAndWorldInfoTest, StepNamesGoOnPastTheFifthProgressPoint)
{
    MissionInfo many(mission("long", R"({"steps": [{"numBots": 1, "missionBreak": true}, {"numBots": 1, "missionBreak": true},
        {"numBots": 1, "missionBreak": true}, {"numBots": 1, "missionBreak": true}, {"numBots": 1, "missionBreak": true},
        {"numBots": 1, "missionBreak": true}, {"numBots": 1}]})"));
    for (int i = 0; i < 6; ++i)
        many.advance();
    // Each of the six breaks passed moves the letter on by one, from A to G.
    EXPECT_EQ(many.uniqueMissionStepName(), "longG");
}

TEST_F(MissionAndWorldInfoTest, BoardDataCarriesTheLatestLayoutAndWeightsAndTheAskedStepsMeter)
{
    MissionInfo info(mission("board", R"({"steps": [{"boardSetup": {"gameBoardLayout": "L", "frenzyMeterMax": 50}},
        {"boardSetup": {"dropWeights": {"red": 2}}}, {}]})"));
    const auto& steps = info.missionData()->steps();
    // The layout "L" comes from the step before, but that step's meter maximum of 50 doesn't carry
    // over: a step without its own reads -1.
    EXPECT_EQ(info.getGameboardDataForStep(&steps[1]).dump(),
              R"({"gameBoardLayout":"L","frenzyMeterMax":-1.0,"dataForCurrentStep":true,"dropWeights":{"red":2}})");
    // The last step has no board setup, so the flag is false, while the layout and the weights
    // still come from the two steps before it.
    EXPECT_EQ(info.getGameboardDataForStep(&steps[2]).dump(),
              R"({"gameBoardLayout":"L","frenzyMeterMax":-1.0,"dataForCurrentStep":false,"dropWeights":{"red":2}})");
}

TEST_F(MissionAndWorldInfoTest, AMissionWithoutKeysToUnlockReadsUnlockedButSavesItsStoredFlag)
{
    MissionInfo info(m1);
    EXPECT_TRUE(info.unlocked());
    // The getter works out its answer, whereas the record holds the stored flag, which is still
    // false. Code that reads the save can't take it for the getter's result.
    EXPECT_FALSE(info.serialize().get("unlocked").toBool());
    EXPECT_FALSE(MissionInfo(m2).unlocked());
}

TEST_F(MissionAndWorldInfoTest, AResumedMissionGoesOnFromTheSavedStepWithTheSavedMoves)
{
    MissionInfo info(m1);
    info.advance();
    info.advance();
    info.advance();
    info.setRemainingMoves(7);
    info.setSavedProgress(Value::parse(R"({"xpEarned": 12, "iconsUsed": {"fire": 3}})"));
    const Value saved = info.serialize();
    // The progress handed in had no botsBeat entry; it reads as 0.
    EXPECT_EQ(saved.get("savedProgress").get("botsBeat").toInt(), 0);

    MissionInfo resumed(m1);
    // Going through text gives the resumed mission a tree of its own, so erasing from `saved`
    // below can't reach it.
    resumed.deserialize(Value::parse(saved.dump()));
    EXPECT_TRUE(resumed.hasSave());
    EXPECT_EQ(resumed.currentStep(), &m1->steps()[1]);
    EXPECT_EQ(resumed.remainingMoves(), 7);
    EXPECT_EQ(resumed.serialize().dump(), saved.dump());

    // A save from before the cursor was kept starts from the first step with full moves.
    saved.asMap().erase("stepCursor");
    // The erase works on the map behind `saved`, although the Value itself is const.
    MissionInfo old(m1);
    old.deserialize(saved);
    EXPECT_EQ(old.currentStep(), &m1->steps()[0]);
    // The record still holds 7 moves, but without a cursor they are not used.
    EXPECT_EQ(old.remainingMoves(), 20);
    old.resetMission();
    EXPECT_FALSE(old.hasSave());
}

TEST_F(MissionAndWorldInfoTest, AFreshWorldSavesNoRegionUntilOneIsReadAndARegionSavesItsFirstNode)
{
    WorldInfo world(w1);
    EXPECT_EQ(world.serialize().get("currentRegionKey").toString(), "");
    EXPECT_EQ(world.serialize().get("regions").get("r1").get("currentNodeKey").toString(), "n1");
    // This getter has a side effect: with no region chosen it settles on one and stores it, so the
    // next save names it.
    world.currentRegion();
    EXPECT_EQ(world.serialize().get("currentRegionKey").toString(), "r1");

    auto* region = world.getRegion("r1");
    // An unknown node key ends on the region's first node, which is active.
    region->setCurrentNodeByKey("nowhere");
    EXPECT_EQ(region->currentNodeKey(), "n1");
    EXPECT_TRUE(region->getNode("n1")->isActive());

    WorldInfo read(w1);
    // The region "gone" isn't in the world's data and does no harm. The empty region key stays
    // empty on reading, and currentRegion() then finds r1 with its saved node.
    read.deserialize(Value::parse(R"({"currentRegionKey": "", "regions": {"r1": {"currentNodeKey": "n2"}, "gone": {}}})"));
    EXPECT_EQ(read.serialize().get("currentRegionKey").toString(), "");
    EXPECT_EQ(read.currentRegion()->currentNodeKey(), "n2");
}

TEST_F(MissionAndWorldInfoTest, MissionRewardsAreAllKeptAndListedWhileAvailableStepRewardsOnlyWhenAvailable)
{
    // The second argument lists conditions that make a reward unavailable once they hold. A
    // condition fixed to true therefore keeps `held` out, and the empty list leaves `free`
    // available.
    const std::string held = R"({"classType": "com.quorvane.test.PlainReward", "args": [{}, [)" +
                             rivetfall::testing::fixedCondition(true).dump() + "]]}";
    const std::string free = R"({"classType": "com.quorvane.test.PlainReward", "args": [{}, []]})";
    MissionInfo info(mission("rewarded", R"({"rewards": [)" + held + "," + free + R"(],
        "steps": [{"numBots": 1, "rewards": [)" + held + "," + free + "]}]}"));
    // The list is empty until setupRewards() fills it.
    EXPECT_TRUE(info.rewards().empty());
    info.setupRewards();
    EXPECT_EQ(info.rewards().size(), 1u);
    EXPECT_EQ(info.getStepRewards(&info.missionData()->steps()[0]).size(), 1u);
    // A step of another mission has no rewards in this one, and asking for it gives an empty list.
    EXPECT_TRUE(info.getStepRewards(&m1->steps()[0]).empty());
}
