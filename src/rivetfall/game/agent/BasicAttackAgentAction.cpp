/*
 * Supplies the move for a single-tile attack. The tile type is resolved once at construction,
 * while the element and strength are taken when the wind-up ends, so they belong to that moment.
 */
#include "rivetfall/game/agent/BasicAttackAgentAction.hpp"

#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"

namespace rivetfall::game::agent {

// The base constructor runs first, so bad strength bounds throw before the tile name is looked at.
// A value that is not a string becomes the invalid type and does not throw here.
BasicAttackAgentAction::BasicAttackAgentAction(const platform::runtime::Value& tileTypeName, double minStrength,
                                               double maxStrength, double windUpTime)
    : AttackAgentAction("BasicAttackAgentAction", minStrength, maxStrength, windUpTime),
      _tileType(tileTypeName.isString() ? board::TileTypes::nameToType(tileTypeName.asString())
                                        : board::TileTypes::TILE_TYPE_INVALID)
{
}

std::shared_ptr<events::SelectionCompleteEvent> BasicAttackAgentAction::makeSelection(robot::GameRobot& owner)
{
    const events::SelectionCompleteEvent::TileList tiles{fight::FightContext::makeDataTile(_tileType, owner.element())};
    // Draws the strength once per move, so repeated activations of the same action can hit with
    // different strengths.
    return std::make_shared<events::SelectionCompleteEvent>(owner.playerId(), &tiles, nullptr, drawStrength(),
                                                            _tileType, nullptr, true);
}

} // namespace rivetfall::game::agent
