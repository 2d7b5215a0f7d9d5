#pragma once
#include <string>
#include <vector>

namespace rivetfall::game::fight {

/// The tuning of the bonus rounds after a mission's last won fight.
struct BonusRoundTuning {
    static inline const std::string COST_BELOW_ONE = "bonusRoundTileCost must be a whole number of at least 1.";
    static inline const std::string MIN_TILES_BELOW_ONE = "bonusRoundMinTiles must be at least 1.";

    int tileCost = 1;
    double costIncrease = 1.0;
    double minTiles = 1.0;
    double maxTiles = 1.0;

    /// Reads "bonusRoundTileCost", "bonusRoundTileCostIncrease", "bonusRoundMinTiles" and
    /// "bonusRoundMaxTiles". Every round must spend a move, so a cost below 1 (a fractional cost
    /// cuts to a whole number first) throws COST_BELOW_ONE and a minimum below 1 MIN_TILES_BELOW_ONE.
    static BonusRoundTuning read();
    /// The same checks on values already at hand.
    static BonusRoundTuning checked(double tileCost, double costIncrease, double minTiles, double maxTiles);
};

/// One bonus round: the tiles it hits, the moves it spends and the moves left after it (never below 0).
struct BonusRound {
    int number = 1;
    int tiles = 0;
    int spent = 0;
    int movesLeft = 0;
};

/// The bonus rounds for the moves left: tiles = min(max(moves / cost, min), max) cut to a whole
/// number, the moves spent are tiles x cost, and the cost grows by the increase (cut, never below 1)
/// after each round. No moves, no rounds.
std::vector<BonusRound> planBonusRounds(int moves, const BonusRoundTuning& tuning);

} // namespace rivetfall::game::fight
