/*
 * Runs an attack as a wind-up followed by a synthetic move. When the wind-up ends the move is
 * built, the turn listener is added and the move is sent; the action stays incomplete until the
 * robot's own turn is reported over. Input therefore remains blocked across both the animation and
 * the resolution of the move.
 */
#include "rivetfall/game/agent/AttackAgentAction.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"

namespace rivetfall::game::agent {

using events::RivetfallEvents;
using events::SelectionCompleteEvent;
using platform::runtime::Value;

AttackAgentAction::AttackAgentAction(const std::string& kind, double minStrength, double maxStrength, double windUpTime)
    : AnimationAgentAction(WIND_UP_ANIMATION, windUpTime, true, ACTIVATION_DELAY), _minStrength(minStrength),
      _maxStrength(maxStrength)
{
    // Written so that a bound that is no number fails as well.
    if (!(minStrength < maxStrength) || !(minStrength > 0) || !(maxStrength > 0))
        throw platform::runtime::Error("Invalid data in " + kind +
                                       ". Strength values must be greater than 0 and maxStrength must be greater "
                                       "than minStrength.");
    // Set during construction so that the first activation already sends the block.
    _blocksInput = true;
}

double AttackAgentAction::strengthAt(double minStrength, double maxStrength, double u)
{
    return std::floor(minStrength + u * (maxStrength - minStrength) + 0.5);
}

double AttackAgentAction::drawStrength() const
{
    // Without a fight the draw counts as 0, which gives the rounded minimum and consumes no random
    // number.
    return strengthAt(_minStrength, _maxStrength, fight() ? fight()->logicRandom().nextDouble() : 0.0);
}

fight::FightEventBus::Listener AttackAgentAction::turnListener()
{
    return fight::FightEventBus::Listener::member(this, &AttackAgentAction::onTurnComplete);
}

void AttackAgentAction::onAnimationComplete()
{
    const auto robot = owner();
    const auto enemy = robot && robot->agent() ? robot->agent()->enemy() : nullptr;
    // No move can be made, so no turn end would follow from it; completing now releases the input
    // block.
    if (!robot || robot->isDead() || !enemy || enemy->isDead() || !fight()) {
        complete();
        return;
    }
    // Built only after the checks, so an attack that is called off makes no selection.
    const auto selection = makeSelection(*robot);
    // In place before the send: the battle may end the enemy's turn while it handles the move.
    if (!_listening) {
        _listening = true;
        fight()->events().addEventListener(RivetfallEvents::TURN_COMPLETE, turnListener());
    }
    fight()->events().dispatchEventWith(SelectionCompleteEvent::SELECTION_COMPLETE, Value(selection));
}

void AttackAgentAction::onTurnComplete(const fight::FightEvent& event)
{
    const auto robot = owner();
    // The other player's turn end is ignored and the listener stays in place.
    if (!robot || event.data.get("playerId").toInt() != robot->playerId())
        return;
    // Listening stops before completion, because complete() can activate this action again and a
    // new attack must be able to register afresh.
    _listening = false;
    if (fight())
        fight()->events().removeEventListener(RivetfallEvents::TURN_COMPLETE, turnListener());
    complete();
}

void AttackAgentAction::dispose()
{
    // A disposal in mid-turn has to unhook here, since onTurnComplete will no longer get the
    // chance.
    if (_listening && fight())
        fight()->events().removeEventListener(RivetfallEvents::TURN_COMPLETE, turnListener());
    _listening = false;
    AnimationAgentAction::dispose();
}

} // namespace rivetfall::game::agent
