#pragma once

namespace rivetfall::game::board {

/// A fighting robot as combos and bonus effects see it. The battle robot implements it.
class IComboRobot {
  public:
    virtual ~IComboRobot() = default;
    /// 0 the player, 1 the enemy.
    virtual int playerId() const = 0;
};

} // namespace rivetfall::game::board
