#pragma once
#include <string>
#include <vector>

namespace rivetfall::game::board {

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

} // namespace rivetfall::game::board
