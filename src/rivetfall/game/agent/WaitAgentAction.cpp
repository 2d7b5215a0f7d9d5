/*
 * Counts a wait down, either in milliseconds through update() or in turns through TURN_COMPLETE
 * events, and then marks itself complete. activate() refills the count and announces the wait, and
 * a bound counter is told of each change. Completion only sets flags, which the behaviour reads
 * when it polls its current action.
 */
#include "rivetfall/game/agent/WaitAgentAction.hpp"

#include <algorithm>

#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/agent/IWaitCounter.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"

namespace rivetfall::game::agent {

using events::RivetfallEvents;
using platform::runtime::Value;

WaitAgentAction::WaitAgentAction(double amount, const Value& type)
    : _isTime(type.isString() && type.asString() == TYPE_TIMER), _amount(_isTime ? amount * 1000.0 : amount)
{
}

void WaitAgentAction::activate()
{
    AgentAction::activate();
    // Refilled before the announcement, because a counter that binds during the event shows the
    // remaining amount at once.
    _remaining = _amount;
    if (!fight())
        return;
    fight()->events().dispatchEventWith(RivetfallEvents::WAIT_AGENT_ACTION_ACTIVATED,
                                        Value::map({{"action", Value(weak_from_this().lock())}}));
    // A cycling behaviour activates the same wait repeatedly, and the listener stays registered in
    // between. The flag keeps one turn from being counted twice.
    if (!_isTime && !_listening) {
        _listening = true;
        fight()->events().addEventListener(
            RivetfallEvents::TURN_COMPLETE,
            fight::FightEventBus::Listener::member(this, &WaitAgentAction::onTurnCompleteEvent));
    }
}

void WaitAgentAction::setMoveCounter(const std::shared_ptr<IWaitCounter>& counter)
{
    // A null counter unbinds the old one: later updates then find nothing to lock.
    _counter = counter;
    if (counter)
        counter->setType(_isTime);
    showRemaining();
}

void WaitAgentAction::showRemaining()
{
    if (const auto counter = _counter.lock())
        counter->updateCount(_remaining);
}

void WaitAgentAction::update(double millis)
{
    if (!_isTime || !_running || _complete)
        return;
    // Clamped so that the counter never shows a negative time: 10 ms left minus a 16 ms step gives
    // 0.
    _remaining = std::max(_remaining - millis, 0.0);
    showRemaining();
    if (_remaining <= 0)
        complete();
}

void WaitAgentAction::onTurnCompleteEvent(const fight::FightEvent& event)
{
    if (!_running)
        return;
    const auto robot = owner();
    // Only turns of the robot's enemy count. Without an agent or an enemy the event is ignored.
    const auto enemy = robot && robot->agent() ? robot->agent()->enemy() : nullptr;
    if (!enemy || event.data.get("playerId").toInt() != enemy->playerId())
        return;
    _remaining -= 1;
    showRemaining();
    if (_remaining <= 0)
        complete();
}

void WaitAgentAction::complete()
{
    _complete = true;
    _running = false;
}

void WaitAgentAction::dispose()
{
    // The listener goes before the base class is disposed, since removing it still needs fight().
    if (_listening && fight())
        fight()->events().removeEventListener(
            RivetfallEvents::TURN_COMPLETE,
            fight::FightEventBus::Listener::member(this, &WaitAgentAction::onTurnCompleteEvent));
    _listening = false;
    AgentAction::dispose();
}

} // namespace rivetfall::game::agent
