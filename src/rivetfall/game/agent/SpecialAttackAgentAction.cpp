/*
 * Turns a named attack and its data into a selection event without tiles or combo. The constructor
 * writes the strength bounds into the data, and makeSelection() later sends the name and that data
 * along with the owner's player id.
 */
#include "rivetfall/game/agent/SpecialAttackAgentAction.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"

namespace rivetfall::game::agent {

SpecialAttackAgentAction::SpecialAttackAgentAction(const platform::runtime::Value& attackName,
                                                   const platform::runtime::Value& attackData, double minStrength,
                                                   double maxStrength, double windUpTime)
    : AttackAgentAction("SpecialAttackAgentAction", minStrength, maxStrength, windUpTime),
      _attackName(attackName.toString()), _attackData(attackData)
{
    if (!_attackData.isMap())
        throw platform::runtime::Error(DATA_NOT_AN_OBJECT);
    // Value shares its map between copies, so these writes land in the record that was passed in,
    // and whoever else holds it sees the bounds. They need a map, hence the check before them.
    _attackData.set("strengthMin", minStrength);
    _attackData.set("strengthMax", maxStrength);
}

std::shared_ptr<events::SelectionCompleteEvent> SpecialAttackAgentAction::makeSelection(robot::GameRobot& owner)
{
    // The strength is a plain 0.0 and drawStrength() is not called; the range travels inside the
    // attack data instead.
    return std::make_shared<events::SelectionCompleteEvent>(owner.playerId(), nullptr, nullptr, 0.0,
                                                            board::TileTypes::TILE_TYPE_INVALID, nullptr, true,
                                                            _attackName, _attackData);
}

} // namespace rivetfall::game::agent
