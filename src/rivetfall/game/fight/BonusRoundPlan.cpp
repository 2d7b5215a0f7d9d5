/*
 * Checks the bonus-round tuning and turns leftover moves into a list of rounds. The values read
 * from the tweakables go through the same checks as values passed in directly, and the planner
 * then loops over its own running cost until no moves remain.
 */
#include "rivetfall/game/fight/BonusRoundPlan.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/TweakableData.hpp"

namespace rivetfall::game::fight {

BonusRoundTuning BonusRoundTuning::checked(double tileCost, double costIncrease, double minTiles, double maxTiles)
{
    const double cost = std::trunc(tileCost);
    // Written as a negated comparison so that NaN is refused too.
    if (!(cost >= 1.0))
        throw platform::runtime::Error(COST_BELOW_ONE);
    if (!(minTiles >= 1.0))
        throw platform::runtime::Error(MIN_TILES_BELOW_ONE);
    BonusRoundTuning tuning;
    tuning.tileCost = static_cast<int>(std::min(cost, 1.0e6));
    tuning.costIncrease = costIncrease;
    tuning.minTiles = minTiles;
    // A maximum below the minimum is raised to it, so the planner's clamp has a consistent range.
    tuning.maxTiles = std::max(maxTiles, minTiles);
    return tuning;
}

BonusRoundTuning BonusRoundTuning::read()
{
    using data::TweakableData;
    return checked(
        TweakableData::getNumberData("bonusRoundTileCost"), TweakableData::getNumberData("bonusRoundTileCostIncrease"),
        TweakableData::getNumberData("bonusRoundMinTiles"), TweakableData::getNumberData("bonusRoundMaxTiles"));
}

std::vector<BonusRound> planBonusRounds(int moves, const BonusRoundTuning& tuning)
{
    std::vector<BonusRound> rounds;
    double cost = std::max(tuning.tileCost, 1);
    int number = 1;
    while (moves > 0) {
        // With 10 moves, cost 3, limits 1 to 5 and increase 1.5, round one hits 3 tiles for 9
        // moves. The cost becomes 4, and round two still hits 1 tile, spending 4 with 1 move left.
        const double wanted = static_cast<double>(moves) / cost;
        const int tiles =
            std::max(1, static_cast<int>(std::trunc(std::min(std::max(wanted, tuning.minTiles), tuning.maxTiles))));
        const int spent = static_cast<int>(std::min(static_cast<double>(tiles) * cost, 1.0e9));
        moves = std::max(moves - spent, 0);
        rounds.push_back({number++, tiles, spent, moves});
        // A cost that an increase below 1 would cut to 0 stays at 1, so each round spends a move.
        cost = std::max(1.0, std::min(std::trunc(cost * tuning.costIncrease), 1.0e9));
    }
    return rounds;
}

} // namespace rivetfall::game::fight
