/*
 * Tests the counting rules behind the battle displays: how far each key is filled, how left-over
 * moves become bonus rounds, when the moves readout pulses and how a wait count is written. The
 * bonus round tests either pass a BonusRoundTuning directly or have it read from a "tweakables"
 * record, which must be torn down again before the next one is added.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/BattleCounters.hpp"

namespace rivetfall::game {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BonusRound; without it a failed ElementsAre would not show the rounds in this readable form.
void PrintTo(const BonusRound& r, std::ostream* os)
{
    *os << "round " << r.round << ": " << r.tiles << " tiles, " << r.spent << " spent, " << r.movesShown << " shown";
}
} // namespace rivetfall::game

using rivetfall::game::BonusRound;
using rivetfall::game::BonusRoundTuning;
using testing::DoubleEq;
using testing::ElementsAre;

TEST(KeyFillTest, EachKeyFillsFromTheLevelBelowItToItsOwn)
{
    // At 175 the first key is full, the second has covered 75 of the 150 between 100 and 250, and
    // the third has not begun.
    EXPECT_THAT(rivetfall::game::keyFills({100, 250, 500}, 175), ElementsAre(DoubleEq(1.0), DoubleEq(0.5), DoubleEq(0.0)));
    EXPECT_THAT(rivetfall::game::keyFills({100, 250, 500}, 0), ElementsAre(DoubleEq(0.0), DoubleEq(0.0), DoubleEq(0.0)));
    EXPECT_THAT(rivetfall::game::keyFills({100, 250, 500}, 250), ElementsAre(DoubleEq(1.0), DoubleEq(1.0), DoubleEq(0.0)));
    EXPECT_THAT(rivetfall::game::keyFills({100, 250, 500}, 9000), ElementsAre(DoubleEq(1.0), DoubleEq(1.0), DoubleEq(1.0)));
    // The second level repeats the first, so its span would be 0 and is taken as 1: 0.5 / 1. The
    // third spans 400 from 100, giving 0.5 / 400.
    EXPECT_THAT(rivetfall::game::keyFills({100, 100, 500}, 100.5), ElementsAre(DoubleEq(1.0), DoubleEq(0.5), DoubleEq(0.5 / 400)))
        << "a level equal to the one before spans 1";
    EXPECT_THAT(rivetfall::game::keyFills({0}, 0), ElementsAre(DoubleEq(0.0)));
}

// The tuning fields are tile cost, fewest tiles, most tiles and cost increase. A round buys as
// many tiles as the moves left can pay for, held between the two limits, and the cost is then
// multiplied by the increase.
TEST(BonusRoundPlanTest, TheMovesLeftAreTurnedIntoRoundsOfTiles)
{
    // Seven moves at cost 3 buy 2 tiles for 6 and leave 1. At cost 6 that buys none, so the
    // minimum of 2 applies: 12 is recorded as spent while the counter stops at 0.
    const BonusRoundTuning costlier{3, 2, 6, 2};
    EXPECT_THAT(rivetfall::game::planBonusRounds(7, costlier), ElementsAre(BonusRound{1, 2, 6, 1}, BonusRound{2, 2, 12, 0}))
        << "the counter goes 7, 1, 0";
    const BonusRoundTuning flat{2, 1, 5, 1};
    EXPECT_THAT(rivetfall::game::planBonusRounds(10, flat), ElementsAre(BonusRound{1, 5, 10, 0}));
    // No moves, or a negative count, gives no round at all, even though the tuning asks for at
    // least one tile.
    EXPECT_TRUE(rivetfall::game::planBonusRounds(0, flat).empty());
    EXPECT_TRUE(rivetfall::game::planBonusRounds(-2, flat).empty());
    const BonusRoundTuning growing{2, 1, 3, 1.5};
    // The maximum of 3 limits rounds one and two (20 / 2 and 14 / 3). Round three affords 1 tile
    // at cost 4, and round four takes the minimum of 1.
    EXPECT_THAT(rivetfall::game::planBonusRounds(20, growing),
                ElementsAre(BonusRound{1, 3, 6, 14}, BonusRound{2, 3, 9, 5}, BonusRound{3, 1, 4, 1}, BonusRound{4, 1, 6, 0}))
        << "the cost goes 2, 3, 4 (4.5 cut), 6; the last round spends past 0";
}

TEST(BonusRoundPlanTest, ATuningUnderWhichARoundSpendsNoMoveIsRefusedWhenRead)
{
    struct Case {
        const char* json;
        std::string error;
    };
    // Besides values below one, the cost is refused when it is fractional (1.5) or absent, with
    // the same error text as for 0.
    const std::vector<Case> cases = {
        {R"({"bonusRoundTileCost": 0, "bonusRoundMinTiles": 1, "bonusRoundMaxTiles": 5, "bonusRoundTileCostIncrease": 1})",
         BonusRoundTuning::COST_BELOW_ONE},
        {R"({"bonusRoundTileCost": 1.5, "bonusRoundMinTiles": 1, "bonusRoundMaxTiles": 5, "bonusRoundTileCostIncrease": 1})",
         BonusRoundTuning::COST_BELOW_ONE},
        {R"({"bonusRoundMinTiles": 1, "bonusRoundMaxTiles": 5, "bonusRoundTileCostIncrease": 1})",
         BonusRoundTuning::COST_BELOW_ONE},
        {R"({"bonusRoundTileCost": 2, "bonusRoundMinTiles": 0.5, "bonusRoundMaxTiles": 5, "bonusRoundTileCostIncrease": 1})",
         BonusRoundTuning::MIN_BELOW_ONE},
        {R"({"bonusRoundTileCost": 2, "bonusRoundMinTiles": 1, "bonusRoundMaxTiles": 0, "bonusRoundTileCostIncrease": 1})",
         BonusRoundTuning::MAX_BELOW_ONE},
        {R"({"bonusRoundTileCost": 2, "bonusRoundMinTiles": 1, "bonusRoundMaxTiles": 5, "bonusRoundTileCostIncrease": 0.5})",
         BonusRoundTuning::INCREASE_BELOW_ONE},
    };
    for (const auto& c : cases) {
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", c.json);
        try {
            (void)BonusRoundTuning::read();
            // Reached only if read() accepts the values; without it a case that throws nothing
            // would pass silently.
            ADD_FAILURE() << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.json;
        }
        // Clears the record so that the next case reads its own values.
        rivetfall::testing::tearDownEngineState();
    }
    // The planner refuses a zero cost itself too, since a tuning built in code does not pass
    // through read().
    EXPECT_THROW((void)rivetfall::game::planBonusRounds(5, BonusRoundTuning{0, 1, 5, 1}), std::runtime_error);

    // A valid record shows that the refusals above come from the values and not from the way the
    // record is set up.
    rivetfall::testing::addRecord<rivetfall::data::TweakableData>(
        "tweakables",
        R"({"bonusRoundTileCost": 3, "bonusRoundMinTiles": 2, "bonusRoundMaxTiles": 6, "bonusRoundTileCostIncrease": 2})");
    const BonusRoundTuning read = BonusRoundTuning::read();
    EXPECT_EQ(read.tileCost, 3);
    EXPECT_DOUBLE_EQ(read.maxTiles, 6.0);
    rivetfall::testing::tearDownEngineState();
}

// The steps build on one another: each expectation depends on the counts left by the calls before
// it.
TEST(MovesReadoutTest, OnlyAChangeOfTheMovesLeftPulsesAndCountsAKelvoTurn)
{
    rivetfall::game::MovesReadout readout;
    readout.setup(5);
    readout.onActivateFrenzy(1, 3);
    EXPECT_FALSE(readout.frenzyShown()) << "the enemy's kelvo mode is not shown";
    readout.onActivateFrenzy(0, 3);
    EXPECT_TRUE(readout.frenzyShown());
    // The return value tells whether the readout should pulse. Going from 5 to 4 also uses one of
    // the 3 frenzy moves.
    EXPECT_TRUE(readout.onTurnComplete(4));
    EXPECT_EQ(readout.movesShown(), 4);
    EXPECT_EQ(readout.frenzyMovesShown(), 2);
    EXPECT_FALSE(readout.onTurnComplete(4)) << "an enemy turn spends no move";
    EXPECT_EQ(readout.frenzyMovesShown(), 2);
    EXPECT_TRUE(readout.onTurnComplete(9)) << "bought moves show at the next turn";
    readout.onDeactivateFrenzy(0);
    EXPECT_FALSE(readout.frenzyShown());
    // The readout stood at 9, so taking 20 stops at 0 instead of going negative.
    EXPECT_EQ(readout.decreaseMoves(20), 0);
}

TEST(WaitCountTextTest, MovesShowTheirWholePartAndTimersTheirMillisecondsNeverBelowZero)
{
    EXPECT_EQ(rivetfall::game::waitCountText(3, false), "3");
    // The fraction is cut, not rounded: 2.7 gives 2. A timer keeps its fraction, as 1234.5 below
    // shows.
    EXPECT_EQ(rivetfall::game::waitCountText(2.7, false), "2");
    EXPECT_EQ(rivetfall::game::waitCountText(-1, false), "0");
    EXPECT_EQ(rivetfall::game::waitCountText(1234.5, true), "1234.5");
    EXPECT_EQ(rivetfall::game::waitCountText(-20, true), "0");
}
