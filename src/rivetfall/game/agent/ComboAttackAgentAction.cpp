#include "rivetfall/game/agent/ComboAttackAgentAction.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/FightContext.hpp"
#include "rivetfall/game/GameRobot.hpp"
#include "rivetfall/game/TileCombo.hpp"
#include "rivetfall/game/TileTypes.hpp"
#include "tindrel/Engine.hpp"

namespace rivetfall::game::agent {

ComboAttackAgentAction::ComboAttackAgentAction(const platform::runtime::Value& combo, double minStrength,
                                               double maxStrength, double windUpTime)
    : AttackAgentAction("ComboAttackAgentAction", minStrength, maxStrength, windUpTime)
{
    auto object = tindrel::Engine::createObject(combo);
    _combo = std::dynamic_pointer_cast<TileCombo>(object);
    if (!_combo)
        throw platform::runtime::Error(NOT_A_COMBO + (object ? object->qualifiedClassName() : std::string("none")));
}

std::shared_ptr<events::SelectionCompleteEvent> ComboAttackAgentAction::makeSelection(GameRobot& owner)
{
    const auto tiles = FightContext::comboDataTiles(*_combo, owner.element());
    return std::make_shared<events::SelectionCompleteEvent>(owner.playerId(), &tiles, nullptr, drawStrength(),
                                                            TileTypes::TILE_TYPE_INVALID, _combo, true);
}

} // namespace rivetfall::game::agent
