#pragma once
#include <memory>
#include <vector>

#include "rivetfall/game/board/IComboRobot.hpp"

namespace rivetfall::game::board {

class ChainBoard;
class TileCombo;

/// A battle robot as the chain board sees it: the owner gives its element to new tiles and its
/// combos to the chain rule; the opponent gives the armour rating an attack must reach. The
/// battle robot implements it (a test double in the tests). The board does not own it.
class IBoardRobot : public IComboRobot {
  public:
    /// The robot's element (-1 none, 0 neutral, 1 fire, 2 water, 3 nature).
    virtual int element() const = 0;
    /// The armour rating of the robot's record.
    virtual int armourRating() const = 0;
    /// The most fusion tiles any of the robot's combos needs.
    virtual int maxFusions() const = 0;
    /// The combos of the robot's equipment; the robot owns them.
    virtual const std::vector<std::shared_ptr<TileCombo>>& combos() const = 0;
    /// What one chain tile of the type is worth to the robot.
    virtual double strengthForTileType(int tileType) const = 0;
    /// The robot's shield: its amount and type (-1 none, 0 normal, 1 physical, 2 elemental).
    virtual double shieldAmount() const = 0;
    virtual int shieldType() const = 0;
    /// The board the robot plays on, set by the board when it is bound to its owner.
    virtual void setGameboard(ChainBoard* board) = 0;
};

} // namespace rivetfall::game::board
