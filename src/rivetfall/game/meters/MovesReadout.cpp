/*
 * Keeps the numbers of the moves display in step with the battle. The last value shown doubles as
 * the memory that tells whether a finished turn used a move.
 */
#include "rivetfall/game/meters/MovesReadout.hpp"

#include "rivetfall/game/meters/CounterArithmetic.hpp"

namespace rivetfall::game::meters {

void MovesReadout::setup(int remainingMoves)
{
    _previousMovesRemaining = remainingMoves;
}

bool MovesReadout::onTurnComplete(int remainingMoves)
{
    if (remainingMoves == _previousMovesRemaining)
        return false;
    _previousMovesRemaining = remainingMoves;
    // Runs whether or not the mode is shown; onActivateFrenzy() sets the count afresh.
    --_frenzyModeMovesRemaining;
    return true;
}

int MovesReadout::decreaseMoves(int count)
{
    // The qualified name is needed: a plain call would find this member instead of the free
    // function.
    _previousMovesRemaining = game::meters::decreaseMoves(_previousMovesRemaining, count);
    return _previousMovesRemaining;
}

void MovesReadout::onActivateFrenzy(int playerId, int numTurns)
{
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

} // namespace rivetfall::game::meters
