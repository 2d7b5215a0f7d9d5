/*
 * Runs missions through GameInfo with small hand-set numbers and checks the score, the rewards,
 * the wear of equipment and the counters kept in the mission record. A typical test builds a
 * GameInfo on a MissionInfo, feeds it chains, fights or counters, then closes the fight with
 * finishMatch or the mission with finishMission. Results are read from the run itself, from the
 * player it credits, and from the events gathered in heard and analytics. The game instance, the
 * current player and the random source are shared by the whole process, so the fixture clears them
 * after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "PlayerRecordsTestSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/board/GameTile.hpp"

using platform::runtime::Value;
using rivetfall::core::Rivetfall;
using rivetfall::data::GameInfo;
using rivetfall::data::MissionData;
using rivetfall::data::MissionRandom;
using rivetfall::data::player::BotEquipmentInfo;
using rivetfall::data::player::MissionInfo;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::player::RobotInfo;
using rivetfall::game::board::GameTile;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Chain = std::vector<std::shared_ptr<GameTile>>;

// Adds one active robot and a fixed set of score, experience and durability numbers to the base
// fixture. The expected values in the tests are worked out from these numbers, so changing one
// here moves many results.
class MissionRunTest : public rivetfall::testing::PlayerRecordsTest {
  protected:
    void SetUp() override
    {
        PlayerRecordsTest::SetUp();
        // The Value refers to the shared record, so the fields set through it are the ones the
        // game reads. They have to be in place before a GameInfo is built, because its constructor
        // already looks up the score lists.
        Value tweakables = tweakableRecord();
        // A tile's place in the chain, counted from 0, picks its score: places 0 to 2 give 10,
        // places 3 to 99 give 20. A fusion tile instead takes the bonus entry numbered by how many
        // fusion tiles the chain has had so far, itself included. Each tile of the longest chain
        // beyond the second adds 5, and each beaten robot adds 100.
        tweakables.set("baseScoreFormula", Value::parse(R"({"tileScores": [{"maxIndex": 2, "score": 10},
            {"maxIndex": 99, "score": 20}], "fusionTileScoreBonus": [0, 7, 30], "chainMultiplier": 5,
            "botsBeatMultiplier": 100})"));
        tweakables.set("xpGainMultiplier", 10);
        // Each key is the lowest robot level of its bracket: levels 5 to 9 lose 4 points, level 10
        // and up lose 6.
        tweakables.set("durabilityLossByBotLevel", Value::parse(R"({"10": 6, "5": 4, "1": 2})"));
        tweakables.set("durabilityLossDefeatMultiplier", 1.5);
        player = std::make_unique<PlayerInfo>();
        PlayerInfo::setCurrent(player.get());
        player->setActiveRobot(player->addRobot("A", bolt));
        _collected = platform::display::EventListener::keyed(
            this, "run", [this](platform::display::Event& e) { heard.push_back(e.type() + " " + e.data().dump()); });
        tindrel::events::GlobalEventBus::addEventListener("BOT_BUCKS_COLLECTED", _collected);
        // Making the robot active has already raised an event that the base fixture records, so
        // the list is emptied before the test body starts.
        heard.clear();
    }
    void TearDown() override
    {
        // The listener's callback writes to this fixture, so it is taken off the global bus before
        // the rest is torn down.
        tindrel::events::GlobalEventBus::removeEventListener("BOT_BUCKS_COLLECTED", _collected);
        Rivetfall::destroyInstance();
        PlayerInfo::setCurrent(nullptr);
        MissionRandom::set(nullptr);
        PlayerRecordsTest::TearDown();
    }

    /// A run of the mission, held by the game as the one being played.
    std::shared_ptr<GameInfo> begin(MissionInfo& mission)
    {
        // Building the run has effects of its own: on a mission without saved counters it counts
        // one play and sends the questBegin event.
        auto run = std::make_shared<GameInfo>(mission);
        Rivetfall::instance().setGameInfo(run);
        return run;
    }
    static Chain chain(std::initializer_list<int> types)
    {
        // The tiles differ in nothing but their type, so a score can only come from the type and
        // the place in the list.
        Chain tiles;
        for (int type : types)
            tiles.push_back(std::make_shared<GameTile>(nullptr, type, 0, 0, 10));
        return tiles;
    }
    std::shared_ptr<RobotInfo> opponent(std::int32_t level, bool dead)
    {
        // A robot at health 0 stands for a fight already won and a living one for a fight lost, so
        // no blows need to be played out.
        auto robot = std::make_shared<RobotInfo>(9, "foe", bolt, level);
        if (dead)
            robot->setHealth(0);
        return robot;
    }
    std::vector<std::string> eventNames() const
    {
        // Each recorded analytics event is JSON text. The names come back in the order of sending,
        // which lets a test check the order as well as the set.
        std::vector<std::string> names;
        for (const auto& event : analytics->events)
            names.push_back(Value::parse(event).get("event").toString());
        return names;
    }

    // Still alive during TearDown, which clears the current-player pointer before the fixture's
    // members are destroyed.
    std::unique_ptr<PlayerInfo> player;

  private:
    // Kept as a member because removing it from the bus takes the same listener that was added.
    platform::display::EventListener _collected;
};

// One below the fusion type, so these tiles are scored by the place brackets and not by the bonus
// list.
constexpr int PLAIN = GameTile::TILE_TYPE_FUSION - 1;
constexpr int FUSION = GameTile::TILE_TYPE_FUSION;

} // namespace

TEST_F(MissionRunTest, AChainScoresItsTilesByBracketAndFusionEntryAndTheMultiplierCutsTheSum)
{
    MissionInfo mission(m1);
    auto run = begin(mission);
    // Places 0, 1 and 2 give 3 × 10 and places 3 and 4 give 2 × 20, together 70.
    EXPECT_EQ(run->calculateSelectionScore(chain({PLAIN, PLAIN, PLAIN, PLAIN, PLAIN}), 1.0), 70);
    EXPECT_EQ(run->calculateSelectionScore(chain({PLAIN, PLAIN, PLAIN, PLAIN, PLAIN}), 1.5), 105);
    // One fusion tile takes entry 1 (7); 7 × 1.5 is cut to 10.
    EXPECT_EQ(run->calculateSelectionScore(chain({FUSION}), 1.5), 10);
    // The second fusion tile takes entry 2; a third is past the list and scores 0.
    EXPECT_EQ(run->calculateSelectionScore(chain({FUSION, PLAIN, FUSION, FUSION}), 1.0), 7 + 10 + 30 + 0);
    // Place 100 lies past the last bracket, which ends at 99, and so scores nothing.
    EXPECT_EQ(run->getTileScore(100, PLAIN, 0), 0);
    // Calculating a score leaves the run's sum alone; addSelectionScore is the call that stores
    // it.
    EXPECT_EQ(run->selectionScore, 0);
    EXPECT_EQ(run->addSelectionScore(chain({PLAIN, PLAIN}), 2.0), 40);
    EXPECT_EQ(run->selectionScore, 40);
}

TEST_F(MissionRunTest, ScoresAddUpToTheLimitOfTheirWholeNumbersAndStayThereInsteadOfWrappingRound)
{
    constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
    // Past the record's own check, as a record changed after it was made would be.
    tweakableRecord().get("baseScoreFormula").set("chainMultiplier", 1e300);
    MissionInfo mission(m1);
    auto run = begin(mission);
    // The fight is opened before the chain is added, because the running fight is what remembers
    // its longest chain. With 5 tiles the chain part is (5 − 2) × 1e300, far beyond 32 bits.
    run->startMatch(player->activeRobot(), opponent(1, false), nullptr);
    run->addSelectionScore(chain({PLAIN, PLAIN, PLAIN, PLAIN, PLAIN}), 1.0);
    run->botsBeat = 1;
    run->kelvoModeScore = 500;
    EXPECT_EQ(run->currentGameScore(), MAX);
    run->finishMatch();
    EXPECT_EQ(run->totalScore(), MAX);

    run->selectionScore = MAX - 10;
    // The full gain of 20 is returned although just 10 of it fits; the stored sum alone is held at
    // the limit.
    EXPECT_EQ(run->addSelectionScore(chain({PLAIN, PLAIN}), 1.0), 20);
    EXPECT_EQ(run->selectionScore, MAX);
}

TEST_F(MissionRunTest, ARunWithoutTheScoreListsCannotBegin)
{
    // An empty tileScores list is accepted, so the error names the second list, which is absent.
    tweakableRecord().set("baseScoreFormula", Value::parse(R"({"tileScores": []})"));
    MissionInfo mission(m1);
    EXPECT_THAT([&] { GameInfo run(mission); },
                testing::ThrowsMessage<platform::runtime::Error>(
                    testing::StrEq("Could not find TweakableData at baseScoreFormula.fusionTileScoreBonus")));
}

TEST_F(MissionRunTest, TheLongestChainOfAFightCountsWhileItRunsAndBetweenFightsTheScoreIsTheTotal)
{
    MissionInfo mission(m1);
    auto run = begin(mission);
    run->startMatch(player->activeRobot(), opponent(1, true), nullptr);
    run->addSelectionScore(chain({PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, PLAIN}), 1.0);
    // 10 × 3 + 20 × 3, and a chain of 6 adds (6 − 2) × 5 while the fight runs.
    EXPECT_EQ(run->currentGameScore(), 90 + 20);
    // The total leaves out the chain of the fight still running, so it stays at the 90 points of
    // the tiles.
    EXPECT_EQ(run->totalScore(), 90);
    run->recordHitStreak(4);
    run->finishMatch();
    EXPECT_EQ(run->longestChain, 6);
    EXPECT_EQ(run->hitStreak, 4);
    // Closing the fight moves its longest chain into the run and adds 100 for the dead opponent:
    // 100 + 90 + 20 = 210.
    EXPECT_EQ(run->totalScore(), 100 + 90 + 20);
    EXPECT_EQ(run->currentGameScore(), run->totalScore());
}

TEST_F(MissionRunTest, AWonFightCountsTheOpponentGivesTheStepRewardsAndSendsItsBatch)
{
    auto rewarded = rivetfall::testing::addRecord<MissionData>("rewarded", R"({"totalMoves": 9,
        "steps": [{"numBots": 2, "rewards": [{"classType": "com.quorvane.rivetfall.data.reward::MissionBotBuckReward",
        "args": [{"amount": 25}, null]}]}]})");
    MissionInfo mission(rewarded);
    auto run = begin(mission);
    player->activeRobot()->setLevel(5);
    // Both records are emptied after the run has begun, since starting it sends questBegin and
    // that would shift the event positions checked below.
    heard.clear();
    analytics->events.clear();

    run->startMatch(player->activeRobot(), opponent(8, true), nullptr);
    run->addMatchBotBucks(12);
    run->match()->millisPlayed = 2500;
    run->finishMatch();
    // The bucks picked up in the fight are announced before the step's reward, as two separate
    // changes: 12 + 25 = 37.
    EXPECT_THAT(heard, ElementsAre(R"(BOT_BUCKS_COLLECTED {"delta":12})", R"(BOT_BUCKS_COLLECTED {"delta":25})"));
    EXPECT_EQ(run->botBucksEarned(), 37);
    // Experience is the level difference times the multiplier: (8 − 5) × 10 = 30.
    EXPECT_EQ(run->xpEarned, 3 * 10);
    EXPECT_EQ(run->botsBeat, 1);
    EXPECT_EQ(run->bestBotBeatLevel, 8);
    EXPECT_EQ(run->millisPlayed, 2500);
    EXPECT_EQ(run->numFirstBlood, 1);
    EXPECT_EQ(run->matchesWithNoDamage, 1);
    EXPECT_EQ(run->match(), nullptr);
    EXPECT_THAT(eventNames(), ElementsAre("award", "matchEnd"));
    EXPECT_THAT(analytics->events[1], HasSubstr(R"("result":"won")"));

    // An opponent four levels below still gives one multiplier; a step reward pays only once.
    run->startMatch(player->activeRobot(), opponent(1, true), nullptr);
    // Any damage keeps this fight out of the no-damage count, and clearing firstBlood on the next
    // line keeps it out of the other one, so both stay at 1.
    run->match()->damageTaken = 3;
    run->match()->firstBlood = false;
    run->finishMatch();
    EXPECT_EQ(run->xpEarned, 3 * 10 + 10);
    EXPECT_EQ(run->botBucksEarned(), 37);
    EXPECT_EQ(run->numFirstBlood, 1);
    EXPECT_EQ(run->matchesWithNoDamage, 1);
    EXPECT_EQ(run->damageTaken, 3);

    // A lost fight counts nothing beaten and gives no experience.
    run->startMatch(player->activeRobot(), opponent(3, false), nullptr);
    run->finishMatch();
    EXPECT_EQ(run->botsBeat, 2);
    EXPECT_EQ(run->xpEarned, 40);
    // The fight is gone once it is finished, so a second call has nothing to close and throws.
    EXPECT_THAT([&] { run->finishMatch(); },
                testing::ThrowsMessage<platform::runtime::Error>(testing::StrEq(GameInfo::NO_MATCH)));
}

TEST_F(MissionRunTest, KeysCountTheReachedLevelsUpToTheFirstMissedOneAndOnlyNewKeysAreCredited)
{
    struct Case {
        std::string levels;
        std::int32_t held;
        std::int32_t unlocked;
        std::int32_t playerKeys;
        std::int32_t attained;
    };
    // With a score of 600, the second row stops at 2000 and never looks at the 500 behind it. The
    // third row reaches 2 levels with 1 key held, so 1 is new. The last row gives 2 − 3 = −1, and
    // then neither the player's keys nor the held count goes down.
    const Case cases[] = {
        {"[100, 500, 1000]", 0, 2, 2, 2},
        {"[100, 2000, 500]", 0, 1, 1, 1},
        {"[100, 500, 1000]", 1, 1, 1, 2},
        {"[100, 500, 1000]", 3, -1, 0, 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto data = rivetfall::testing::addRecord<MissionData>(
            "keys" + std::to_string(n++), R"({"keyScores": )" + c.levels + R"(, "steps": [{"numBots": 1}]})");
        // The player is shared by all rows, so the keys of the row before are cleared first.
        player->setKeys(0);
        MissionInfo mission(data);
        mission.keysAttained = c.held;
        auto run = begin(mission);
        run->selectionScore = 600;
        const auto info = run->finishMission(true);
        EXPECT_EQ(info.keysUnlocked, c.unlocked) << c.levels << " held " << c.held;
        EXPECT_EQ(player->keys(), c.playerKeys) << c.levels << " held " << c.held;
        EXPECT_EQ(mission.keysAttained, c.attained) << c.levels << " held " << c.held;
    }
}

TEST_F(MissionRunTest, AWonMissionCreditsTheRunsBucksAndExperienceAndSendsGameOverThenMissionEnd)
{
    MissionInfo mission(m1);
    auto run = begin(mission);
    run->setBotBucksEarned(40);
    run->xpEarned = 7;
    analytics->events.clear();
    const auto info = run->finishMission(true);
    // The run's bucks reach the player when the mission is won; until then they are held in the
    // run.
    EXPECT_EQ(player->botBucks(), 40);
    EXPECT_EQ(mission.numTimesBeat, 1);
    EXPECT_EQ(info.startLevel, 1);
    EXPECT_EQ(info.startXP, 0);
    // Level 1 needs 5 to rise and level 2 needs 10: 7 XP end at level 2 with 2.
    EXPECT_EQ(info.endLevel, 2);
    EXPECT_EQ(info.endXP, 2);
    EXPECT_EQ(info.totalXPEarned, 7);
    EXPECT_THAT(eventNames(), ElementsAre("gameOver", "questEnd"));
}

TEST_F(MissionRunTest, ALostMissionTakesALifeCreditsNothingButStillWearsTheUsedEquipment)
{
    player->increaseLife(1);
    auto robot = player->activeRobot();
    auto helmet = robot->getEquipment("head");
    ASSERT_NE(helmet, nullptr);
    helmet->curDurability = 10;
    robot->setLevel(5);
    MissionInfo mission(m1);
    auto run = begin(mission);
    // Only points named here can wear. The bucks and experience set next make sure the zero
    // balance and unchanged level below come from the defeat and not from an empty run.
    run->addEquipmentComboUsed("head");
    run->setBotBucksEarned(40);
    run->xpEarned = 7;
    run->selectionScore = 600;
    analytics->events.clear();

    const auto info = run->finishMission(false);
    EXPECT_EQ(player->lives(), 0);
    EXPECT_EQ(player->botBucks(), 0);
    EXPECT_EQ(player->keys(), 0);
    EXPECT_EQ(info.keysUnlocked, 0);
    EXPECT_EQ(info.endLevel, 5);
    EXPECT_EQ(mission.numTimesBeat, 0);
    // Level 5 takes the greatest key not above it, "5" (4 points), times 1.5 on a defeat.
    ASSERT_EQ(info.itemsDegraded.size(), 1u);
    EXPECT_EQ(info.itemsDegraded[0].attachPoint, "head");
    EXPECT_EQ(info.itemsDegraded[0].durabilityDecrease, 6);
    EXPECT_FALSE(info.itemsDegraded[0].didBreak);
    EXPECT_EQ(helmet->curDurability, 4);
    EXPECT_THAT(eventNames(), ElementsAre("gameOver", "questFail"));

    // No life goes below 0.
    MissionInfo again(m1);
    auto second = begin(again);
    second->finishMission(false);
    EXPECT_EQ(player->lives(), 0);
}

TEST_F(MissionRunTest, WearBreaksAnItemAtZeroMovesTheRestOnAndSparesPointsThatFiredNoCombo)
{
    auto robot = player->activeRobot();
    auto helmet = robot->getEquipment("head");
    helmet->curDurability = 1;
    auto worn = rivetfall::testing::addRecord<rivetfall::data::BotEquipmentData>("blade", R"({"attachmentPoints":
        [{"point": "weaponLeft"}, {"point": "weaponRight"}], "currencyType": "botbucks", "durability": 10})");
    auto blade = player->addNewEquipment(worn);
    robot->setEquipment("weaponLeft", blade);
    blade->curDurability = 10;
    auto spare = player->addNewEquipment(worn);
    robot->setEquipment("weaponRight", spare);
    spare->curDurability = 10;
    // Level 12 falls in the "10" bracket, so a won mission spends 6 points: 1 breaks the helmet
    // and the other 5 go to the blade, 10 − 5 = 5.
    robot->setLevel(12);
    MissionInfo mission(m1);
    auto run = begin(mission);
    run->addEquipmentComboUsed("head");
    run->addEquipmentComboUsed("weaponLeft");
    // The first pick goes to the helmet, which breaks; the rest can only go to the blade.
    MissionRandom::set(
        std::make_shared<rivetfall::testing::FixedRandom>(std::vector<double>{0.0, 0.9, 0.0, 0.0, 0.0, 0.0}));
    auto items = run->doDurabilityDecrease(true);
    // Sorting by attach point frees the checks below from the order in which worn items are
    // returned.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.attachPoint < b.attachPoint; });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].attachPoint, "head");
    EXPECT_EQ(items[0].durabilityDecrease, 1);
    EXPECT_TRUE(items[0].didBreak);
    EXPECT_EQ(helmet->curDurability, 0);
    EXPECT_EQ(items[1].attachPoint, "weaponLeft");
    EXPECT_EQ(items[1].durabilityDecrease, 5);
    EXPECT_EQ(blade->curDurability, 5);
    // The spare sits on weaponRight, which was not named as used, so it keeps its 10.
    EXPECT_EQ(spare->curDurability, 10);

    // With no used point there is nothing to wear.
    MissionInfo unused(m1);
    GameInfo idle(unused);
    EXPECT_TRUE(idle.doDurabilityDecrease(false).empty());
}

TEST_F(MissionRunTest, ABreakPointSavesTheCountersAndTheNextRunTakesThemWithoutCountingAPlay)
{
    MissionInfo mission(m1);
    {
        auto run = begin(mission);
        EXPECT_EQ(mission.numTimePlayed, 1);
        EXPECT_THAT(eventNames(), ElementsAre("questBegin"));
        run->xpEarned = 11;
        run->setBotBucksEarned(22);
        run->millisPlayed = 3300;
        run->botsBeat = 2;
        run->longestChain = 7;
        run->selectionScore = 450;
        // The second and third arguments form the key "5::2", and the two calls add up to a count
        // of 2.
        run->addIconUsed(1, 5, 2);
        run->addIconUsed(1, 5, 2);
        run->kelvoModeScore = 99;
        // Copies the run's counters into the mission record; the serialized mission below carries
        // them to the next run.
        run->writeScoreToMissionInfo();
    }
    const Value saved = mission.serialize();
    MissionInfo restored(m1);
    restored.deserialize(saved);
    heard.clear();
    analytics->events.clear();
    auto run = begin(restored);
    EXPECT_EQ(restored.numTimePlayed, 1);
    EXPECT_TRUE(analytics->events.empty());
    // The resumed run announces the bucks it takes over as one change of 22, so a listener that
    // counts changes arrives at the right sum.
    EXPECT_THAT(heard, ElementsAre(R"(BOT_BUCKS_COLLECTED {"delta":22})"));
    EXPECT_EQ(run->xpEarned, 11);
    EXPECT_EQ(run->millisPlayed, 3300);
    EXPECT_EQ(run->botsBeat, 2);
    EXPECT_EQ(run->longestChain, 7);
    EXPECT_EQ(run->selectionScore, 450);
    EXPECT_EQ(run->iconsUsed().at("5::2"), 2);
    // The boosted-mode score is not part of the saved counters.
    EXPECT_EQ(run->kelvoModeScore, 0);
}
