#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rivetfall::game::board {

class GameTile;
class IComboRobot;
class TileCombo;

/// What a firing combo asks of the fight: the fight controller implements it (a test double in
/// the tests). Combos hold no reference to it beyond the call of activate.
class IComboController {
  public:
    virtual ~IComboController() = default;

    /// The attack of a combo: tile type -1, the combo, the valid-attack flag set.
    virtual void attackPlayer(int playerId, const std::vector<std::shared_ptr<GameTile>>& tiles, int tileType,
                              double strength, const std::shared_ptr<TileCombo>& combo, bool isValidAttack) = 0;
    /// One use of the combo of an attach point, recorded on the current mission run.
    virtual void addEquipmentComboUsed(const std::string& attachmentPoint) = 0;
    /// The selection line's completion effect towards the robot's action-effect target, at once.
    virtual void doCompletionEffect(IComboRobot& owner) = 0;
    /// The robot raises a shield of the strength and type.
    virtual void activateShield(IComboRobot& owner, double strength, int shieldType) = 0;
    /// Ends the robot's turn.
    virtual void completeTurn(int playerId) = 0;
    /// Runs `call` on the battle screen's animation clock after `delay` seconds (0: its next advance).
    virtual void delayCall(double delay, std::function<void()> call) = 0;
};

} // namespace rivetfall::game::board
