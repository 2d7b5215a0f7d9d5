#pragma once
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "rivetfall/game/board/ComboSignature.hpp"

namespace tindrel::utils {
class IRandom;
}

namespace rivetfall::game::board {
class ChainBoard;
class GameTile;
class IBoardRobot;
} // namespace rivetfall::game::board

namespace rivetfall::game::meters {
class FrenzyMeterModel;
class PowerUpMeterModel;
} // namespace rivetfall::game::meters

namespace rivetfall::game::fight {

/// A player that draws real chains: it searches the board for chains the chain rule allows (up
/// to a length), scores each with the board's strength formula (an attack that reaches the
/// opponent's armour counts double; a shield only as far as its robot can still hold one; a
/// charge half while a meter wants charging and next to nothing otherwise; anything else a
/// quarter), and picks at random,
/// from the fight's logic stream, among the chains within one point of the best. It draws its
/// choice on the board as touches. It owns nothing; board, robots and random stream outlive it.
class FightBot {
  public:
    using TileList = std::vector<std::shared_ptr<board::GameTile>>;
    static constexpr std::size_t MAX_LENGTH = 5;
    /// The search stops after this many chains scored.
    static constexpr std::size_t MAX_EVALUATIONS = 250;

    FightBot(board::ChainBoard& board, const board::IBoardRobot& owner, const board::IBoardRobot& enemy,
             tindrel::utils::IRandom& random);

    /// The most shield the owner holds (unbounded until set).
    void setShieldCapacity(double capacity) { _shieldCapacity = capacity; }
    /// The owner's power-up meters, which its energy chains charge; they must outlive the bot.
    void setMeters(std::vector<meters::PowerUpMeterModel*> meters) { _meters = std::move(meters); }

    /// A bot that plays to lose ranks chains the other way round: the weakest is the one it draws.
    void setPlaysToLose(bool loses) { _playsToLose = loses; }
    /// The chain to draw; empty when the board allows none.
    TileList chooseChain();
    /// The score of one chain, as the search ranks it.
    double score(const TileList& chain) const;
    /// Whether the board takes the chain as a selection when it is released: long enough, not
    /// ending on a fusion tile, and either an equipment combo of the owner's or a run whose last
    /// tile other than a power-up is of a kind (not a fusion tile).
    bool releasable(const TileList& chain) const;
    /// Draws a chosen chain on the board and releases it; false when there was none to draw.
    bool play();
    /// Chains scored since the bot was made.
    std::size_t evaluations() const { return _evaluations; }

    /// The health fraction below which the bot spends a repair, and the enemy's below which it
    /// buys more moves.
    static constexpr double REPAIR_BELOW = 0.5;
    static constexpr double BUY_MOVES_BELOW = 0.5;
    /// Spends one ready use of the first meter whose power-up helps now: a repair only while its
    /// robot's health is below REPAIR_BELOW of its maximum, any other power-up at once. True when
    /// one was spent.
    static bool usePowerUp(const std::vector<meters::PowerUpMeterModel*>& meters, double ownerHealthFraction);
    /// The index of the meter usePowerUp would spend, or -1 for none.
    static int powerUpToUse(const std::vector<meters::PowerUpMeterModel*>& meters, double ownerHealthFraction);
    /// Whether kelvo mode may be started now: the meter is full and not yet engaged.
    static bool kelvoReady(const meters::FrenzyMeterModel& kelvo);
    /// Starts kelvo mode when the meter is full; true when it started.
    static bool useKelvo(meters::FrenzyMeterModel& kelvo);
    /// The answer to the extra-moves offer: the offered moves when the bot has the bucks and the
    /// enemy is below BUY_MOVES_BELOW of its health, on three draws of four from the random
    /// stream; else 0, a decline. No draw is made when the rule already declines.
    static int answerExtraMoves(tindrel::utils::IRandom& random, int bucks, int cost, double enemyHealthFraction,
                                int offeredMoves);
    /// The same, on the bot's random stream.
    int answerExtraMoves(int bucks, int cost, double enemyHealthFraction, int offeredMoves)
    {
        return answerExtraMoves(_random, bucks, cost, enemyHealthFraction, offeredMoves);
    }

  private:
    /// A chain the search keeps, as pointers to the board's cells (which do not move while it runs).
    struct Found {
        double value = 0.0;
        std::array<const std::shared_ptr<board::GameTile>*, MAX_LENGTH> cells{};
        std::size_t length = 0;
    };

    /// Extends `_chain` (whose cells are `_path` and whose signature is given) depth first,
    /// scoring each chain long enough.
    void search(board::ComboSignature signature, std::size_t& budget);
    void keep(double value);

    board::ChainBoard& _board;
    const board::IBoardRobot& _owner;
    const board::IBoardRobot& _enemy;
    tindrel::utils::IRandom& _random;
    std::size_t _evaluations = 0;
    double _shieldCapacity = std::numeric_limits<double>::infinity();
    bool _playsToLose = false;
    std::vector<meters::PowerUpMeterModel*> _meters;
    // The search's working lists, kept between searches so that a search allocates nothing
    // once they have grown: the chain being extended, its cells, and the chains kept.
    TileList _chain;
    std::array<const std::shared_ptr<board::GameTile>*, MAX_LENGTH> _path{};
    std::vector<Found> _found;
};

} // namespace rivetfall::game::fight
