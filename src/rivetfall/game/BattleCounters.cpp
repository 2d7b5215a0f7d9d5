/*
 * Holds the arithmetic behind the battle's counters: key meter fills, the moves left, the bonus
 * rounds and the wait text. BonusRoundTuning::read takes its numbers from TweakableData, and
 * planBonusRounds turns them and the moves left into a finite list of rounds. MovesReadout keeps
 * the shown values between turns, so it can tell whether a completed turn changed them.
 */
#include "rivetfall/game/BattleCounters.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/TweakableData.hpp"

namespace rivetfall::game {

using data::TweakableData;

// Levels 100 and 300 with a score of 150 give 1.0 and 0.25: the first span is passed, the second
// is filled by 50 of 200. No levels give an empty list.
std::vector<double> keyFills(const std::vector<double>& keyScoreLevels, double score)
{
    std::vector<double> fills(keyScoreLevels.size(), 0.0);
    for (std::size_t i = 0; i < keyScoreLevels.size(); ++i) {
        const double below = i == 0 ? 0.0 : keyScoreLevels[i - 1];
        double span = keyScoreLevels[i] - below;
        // A repeated level would otherwise divide by zero.
        if (span == 0.0)
            span = 1.0;
        const double progress = std::max(score - below, 0.0);
        fills[i] = std::min(progress / span, 1.0);
    }
    return fills;
}

int decreaseMoves(int remainingMoves, int count) { return std::max(0, remainingMoves - count); }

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
        throw std::runtime_error(COST_BELOW_ONE);
    // Written as a negated comparison so that NaN is refused too; minTiles < 1.0 would let it
    // through.
    if (!(minTiles >= 1.0))
        throw std::runtime_error(MIN_BELOW_ONE);
    if (!(maxTiles >= 1.0))
        throw std::runtime_error(MAX_BELOW_ONE);
    if (!(tileCostIncrease >= 1.0))
        throw std::runtime_error(INCREASE_BELOW_ONE);
}

// With 10 moves, cost 2, 1 to 3 tiles and an increase of 1.5, the rounds blow up 3, 1 and 1 tiles,
// spend 6, 3 and 4 moves and show 4, 1 and 0 left. The maximum wins if it lies below the minimum.
std::vector<BonusRound> planBonusRounds(int remainingMoves, const BonusRoundTuning& tuning)
{
    tuning.check();
    std::vector<BonusRound> rounds;
    double cost = tuning.tileCost;
    int moves = remainingMoves;
    int shown = std::max(remainingMoves, 0);
    for (int round = 1; moves > 0; ++round) {
        const double share = static_cast<double>(moves) / cost;
        const int tiles = static_cast<int>(std::min(std::max(share, tuning.minTiles), tuning.maxTiles));
        // The checked tuning keeps tiles and cost at 1 or more, so each round spends at least one
        // move and the loop ends.
        const int spent = static_cast<int>(tiles * cost);
        moves -= spent;
        // A cost past what an int holds would stop the rounds anyway: every later round spends all.
        cost = std::min(std::trunc(cost * tuning.tileCostIncrease), 1.0e9);
        // The last round may spend more than is left. moves then drops below 0, while shown stops
        // at 0.
        shown = decreaseMoves(shown, spent);
        rounds.push_back({round, tiles, spent, shown});
    }
    return rounds;
}

void MovesReadout::setup(int remainingMoves) { _previousMovesRemaining = remainingMoves; }

bool MovesReadout::onTurnComplete(int remainingMoves)
{
    // An unchanged count also leaves the frenzy count as it is.
    if (remainingMoves == _previousMovesRemaining)
        return false;
    _previousMovesRemaining = remainingMoves;
    // Counts down whether or not frenzy is shown, so the number means something only while
    // frenzyShown() is true; onActivateFrenzy sets it afresh.
    --_frenzyModeMovesRemaining;
    return true;
}

int MovesReadout::decreaseMoves(int count)
{
    // Stored as the shown value, so a later onTurnComplete with this same count does not pulse.
    _previousMovesRemaining = game::decreaseMoves(_previousMovesRemaining, count);
    return _previousMovesRemaining;
}

void MovesReadout::onActivateFrenzy(int playerId, int numTurns)
{
    // The read-out follows player 0's frenzy only.
    if (playerId != 0)
        return;
    _frenzyShown = true;
    _frenzyModeMovesRemaining = numTurns;
}

void MovesReadout::onDeactivateFrenzy(int playerId)
{
    if (playerId == 0)
        _frenzyShown = false;
}

std::string waitCountText(double count, bool isTimer)
{
    const double shown = std::max(count, 0.0);
    // The cast cuts the fraction off: 2.9 moves read as "2".
    if (!isTimer)
        return std::to_string(static_cast<long long>(shown));
    return platform::runtime::Value(shown).toString();
}

} // namespace rivetfall::game
