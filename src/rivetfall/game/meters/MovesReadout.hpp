#pragma once

namespace rivetfall::game::meters {

/// The moves read-out of the battle HUD: the mission's moves left, pulsing when they change,
/// and the kelvo turns left while the player's kelvo mode runs.
class MovesReadout {
  public:
    /// Binds the mission's moves left.
    void setup(int remainingMoves);
    /// A completed turn of either side: when the moves left differ from those shown, they are
    /// shown, the kelvo count drops by one and the border pulses. True when it pulsed.
    bool onTurnComplete(int remainingMoves);
    /// Spends moves of the bonus round; returns the moves left.
    int decreaseMoves(int count);
    void onActivateFrenzy(int playerId, int numTurns);
    void onDeactivateFrenzy(int playerId);

    int movesShown() const { return _previousMovesRemaining; }
    int frenzyMovesShown() const { return _frenzyModeMovesRemaining; }
    bool frenzyShown() const { return _frenzyShown; }

  private:
    int _previousMovesRemaining = -1;
    int _frenzyModeMovesRemaining = -1;
    bool _frenzyShown = false;
};

} // namespace rivetfall::game::meters
