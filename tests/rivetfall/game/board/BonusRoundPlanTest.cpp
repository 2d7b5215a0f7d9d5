/*
 * Checks how the moves left at the end of a fight become bonus rounds, and which tunings are
 * refused. A tuning holds, in this order, the cost of a tile, the least and the most tiles of a
 * round, and the factor by which the cost grows. The planner takes such a tuning directly, while
 * read() builds one from the installed tweakables and throws on values that would let a round cost
 * nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/BonusRoundPlan.hpp"

namespace rivetfall::game::board {
// GoogleTest finds this through the argument's namespace, so it must stay in the namespace of
// BonusRound; elsewhere a failed comparison would print raw bytes.
void PrintTo(const BonusRound& r, std::ostream* os)
{
    *os << "round " << r.round << ": " << r.tiles << " tiles, " << r.spent << " spent, " << r.movesShown << " shown";
}
} // namespace rivetfall::game::board

using rivetfall::game::board::BonusRound;
using rivetfall::game::board::BonusRoundTuning;
using testing::ElementsAre;

TEST(BonusRoundPlanTest, TheMovesLeftAreTurnedIntoRoundsOfTiles)
{
    const BonusRoundTuning costlier{3, 2, 6, 2};
    // Round 1 affords 7 / 3 = 2 tiles for 6 moves and leaves 1. In round 2 a tile costs 6, so none
    // is affordable, but the minimum of 2 still applies: 12 are spent and the counter stops at 0.
    EXPECT_THAT(rivetfall::game::board::planBonusRounds(7, costlier),
                ElementsAre(BonusRound{1, 2, 6, 1}, BonusRound{2, 2, 12, 0}))
        << "the counter goes 7, 1, 0";
    const BonusRoundTuning flat{2, 1, 5, 1};
    EXPECT_THAT(rivetfall::game::board::planBonusRounds(10, flat), ElementsAre(BonusRound{1, 5, 10, 0}));
    EXPECT_TRUE(rivetfall::game::board::planBonusRounds(0, flat).empty());
    EXPECT_TRUE(rivetfall::game::board::planBonusRounds(-2, flat).empty());
    const BonusRoundTuning growing{2, 1, 3, 1.5};
    // Round 1 could afford 10 tiles and is held to the maximum of 3.
    EXPECT_THAT(
        rivetfall::game::board::planBonusRounds(20, growing),
        ElementsAre(BonusRound{1, 3, 6, 14}, BonusRound{2, 3, 9, 5}, BonusRound{3, 1, 4, 1}, BonusRound{4, 1, 6, 0}))
        << "the cost goes 2, 3, 4 (4.5 cut), 6; the last round spends past 0";
}

TEST(BonusRoundPlanTest, ATuningUnderWhichARoundSpendsNoMoveIsRefusedWhenRead)
{
    struct Case {
        const char* json;
        std::string error;
    };
    // A cost of 1.5 and a missing cost get the same text as 0. A factor below 1 is refused because
    // the cost would shrink towards nothing from round to round.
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
            // Reached only when read() accepts the record.
            ADD_FAILURE() << c.json;
        } catch (const platform::runtime::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.json;
        }
        // Clears the tweakables so that the next case starts from its own record alone.
        rivetfall::testing::tearDownEngineState();
    }
    // A tuning made by hand does not pass through read(), so the planner has its own check; at a
    // cost of 0 the moves would not run down.
    EXPECT_THROW((void)rivetfall::game::board::planBonusRounds(5, BonusRoundTuning{0, 1, 5, 1}),
                 platform::runtime::Error);

    rivetfall::testing::addRecord<rivetfall::data::TweakableData>(
        "tweakables",
        R"({"bonusRoundTileCost": 3, "bonusRoundMinTiles": 2, "bonusRoundMaxTiles": 6, "bonusRoundTileCostIncrease": 2})");
    const BonusRoundTuning read = BonusRoundTuning::read();
    EXPECT_EQ(read.tileCost, 3);
    EXPECT_DOUBLE_EQ(read.maxTiles, 6.0);
    rivetfall::testing::tearDownEngineState();
}
