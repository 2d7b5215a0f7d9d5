/*
 * Reads and checks the bonus round tuning and plans how the remaining moves are spent, round by
 * round, at a rising cost per tile. Planning changes no game state; it returns the list of rounds,
 * which is empty when no moves are left.
 */
#include "rivetfall/game/board/BonusRoundPlan.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/meters/CounterArithmetic.hpp"

namespace rivetfall::game::board {

using data::TweakableData;

BonusRoundTuning BonusRoundTuning::read()
{
    BonusRoundTuning tuning;
    tuning.tileCost = TweakableData::getIntData("bonusRoundTileCost");
    tuning.minTiles = TweakableData::getNumberData("bonusRoundMinTiles");
    tuning.maxTiles = TweakableData::getNumberData("bonusRoundMaxTiles");
    tuning.tileCostIncrease = TweakableData::getNumberData("bonusRoundTileCostIncrease");
    tuning.check();
    return tuning;
}

void BonusRoundTuning::check() const
{
    if (tileCost < 1)
        throw platform::runtime::Error(COST_BELOW_ONE);
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(minTiles >= 1.0))
        throw platform::runtime::Error(MIN_BELOW_ONE);
    if (!(maxTiles >= 1.0))
        throw platform::runtime::Error(MAX_BELOW_ONE);
    if (!(tileCostIncrease >= 1.0))
        throw platform::runtime::Error(INCREASE_BELOW_ONE);
}

std::vector<BonusRound> planBonusRounds(int remainingMoves, const BonusRoundTuning& tuning)
{
    tuning.check();
    std::vector<BonusRound> rounds;
    double cost = tuning.tileCost;
    int moves = remainingMoves;
    int shown = std::max(remainingMoves, 0);
    for (int round = 1; moves > 0; ++round) {
        const double share = static_cast<double>(moves) / cost;
        // With 10 moves, cost 2, limits 1 to 3 and increase 1.5: 10 / 2 = 5 is cut to 3 tiles for
        // 6 moves. The cost becomes 3, and 4 / 3 gives 1 tile for 3 moves. The cost becomes 4, and
        // 1 / 4 is raised to 1 tile for 4 moves.
        const int tiles = static_cast<int>(std::min(std::max(share, tuning.minTiles), tuning.maxTiles));
        const int spent = static_cast<int>(tiles * cost);
        // The minimum can cost more than is left, so moves may drop below zero, as from 1 to -3
        // above; that ends the loop.
        moves -= spent;
        // A cost past what an int holds would stop the rounds anyway: every later round spends all.
        cost = std::min(std::trunc(cost * tuning.tileCostIncrease), 1.0e9);
        shown = meters::decreaseMoves(shown, spent);
        rounds.push_back({round, tiles, spent, shown});
    }
    return rounds;
}

} // namespace rivetfall::game::board
