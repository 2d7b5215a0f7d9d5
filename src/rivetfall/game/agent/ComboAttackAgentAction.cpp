/*
 * Builds a tile combo once from its descriptor and turns it into a selection event whenever
 * makeSelection() runs. The strength bounds and the wind-up time go to the base class, and the
 * strength of a selection comes from drawStrength().
 */
#include "rivetfall/game/agent/ComboAttackAgentAction.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "tindrel/Engine.hpp"

namespace rivetfall::game::agent {

ComboAttackAgentAction::ComboAttackAgentAction(const platform::runtime::Value& combo, double minStrength,
                                               double maxStrength, double windUpTime)
    : AttackAgentAction("ComboAttackAgentAction", minStrength, maxStrength, windUpTime)
{
    auto object = tindrel::Engine::createObject(combo);
    // The cast gives null both when nothing was created and when the object is of another class;
    // the message tells the two apart by "none" or the class name.
    _combo = std::dynamic_pointer_cast<board::TileCombo>(object);
    if (!_combo)
        throw platform::runtime::Error(NOT_A_COMBO + (object ? object->qualifiedClassName() : std::string("none")));
}

std::shared_ptr<events::SelectionCompleteEvent> ComboAttackAgentAction::makeSelection(robot::GameRobot& owner)
{
    // The tiles are worked out per call from the owner's element at that moment, so they are not
    // fixed at construction as the combo is.
    const auto tiles = fight::FightContext::comboDataTiles(*_combo, owner.element());
    return std::make_shared<events::SelectionCompleteEvent>(owner.playerId(), &tiles, nullptr, drawStrength(),
                                                            board::TileTypes::TILE_TYPE_INVALID, _combo, true);
}

} // namespace rivetfall::game::agent
