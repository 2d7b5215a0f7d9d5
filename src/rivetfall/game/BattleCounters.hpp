#pragma once
#include <string>
#include <vector>

namespace rivetfall::game {

/// How far each key of the key meter is filled, 0 to 1, for a score against the mission's key
/// score levels (lowest first): key i fills from level i-1 (0 for the first) to level i. A
/// level equal to the one before it counts as a span of 1.
std::vector<double> keyFills(const std::vector<double>& keyScoreLevels, double score);

/// Moves left after spending `count`: never below 0.
int decreaseMoves(int remainingMoves, int count);

/// The tuning of the bonus round of a mission's last won fight.
struct BonusRoundTuning {
    static inline const std::string COST_BELOW_ONE = "bonusRoundTileCost must be a whole number of at least 1";
    static inline const std::string MIN_BELOW_ONE = "bonusRoundMinTiles must be at least 1";
    static inline const std::string MAX_BELOW_ONE = "bonusRoundMaxTiles must be at least 1";
    static inline const std::string INCREASE_BELOW_ONE = "bonusRoundTileCostIncrease must be at least 1";

    int tileCost = 1;
    double minTiles = 1.0;
    double maxTiles = 1.0;
    double tileCostIncrease = 1.0;

    /// Reads "bonusRoundTileCost", "bonusRoundMinTiles", "bonusRoundMaxTiles" and
    /// "bonusRoundTileCostIncrease" and checks them.
    static BonusRoundTuning read();
    /// Refuses values under which a round could spend no move, so that the rounds end: a cost
    /// below 1 (a fraction reads as 0), fewer than 1 tile, or an increase that shrinks the cost.
    void check() const;
};

/// One planned bonus round: its number from 1, the tiles it blows up, the moves it spends and
/// the moves the counter shows after it.
struct BonusRound {
    int round = 0;
    int tiles = 0;
    int spent = 0;
    int movesShown = 0;

    bool operator==(const BonusRound&) const = default;
};

/// The bonus rounds that turn the moves left into hits: while moves remain, a round blows up
/// min(max(moves / cost, min), max) tiles cut to a whole number and spends tiles x cost moves;
/// the cost then grows by the increase, cut to a whole number. Checks the tuning first.
std::vector<BonusRound> planBonusRounds(int remainingMoves, const BonusRoundTuning& tuning);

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

/// The text of the enemy's wait countdown: the whole part of a count of moves, or a timer's
/// milliseconds in full; never below 0.
std::string waitCountText(double count, bool isTimer);

} // namespace rivetfall::game
