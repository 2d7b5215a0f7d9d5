/*
 * Holds the life cycle that actions share: activation clears the completion flag and may block
 * input, completion releases the block and asks the agent to choose again. Disposal also releases
 * the block but does not consult the agent.
 */
#include "rivetfall/game/agent/AgentAction.hpp"

#include "platform/runtime/Value.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"

namespace rivetfall::game::agent {

using events::RivetfallEvents;
using platform::runtime::Value;

void AgentAction::initialize(BehaviourState&, const std::shared_ptr<robot::GameRobot>& owner)
{
    _owner = owner;
    _fight = owner ? &owner->fight() : nullptr;
}

void AgentAction::activate()
{
    reset();
    _running = true;
    // The _inputBlocked check keeps block and release events paired: activating again before
    // completion sends no second block.
    if (_blocksInput && !_inputBlocked && _fight) {
        _inputBlocked = true;
        _fight->events().dispatchEventWith(RivetfallEvents::BLOCK_INPUT, Value::map({{"block", true}, {"dim", true}}));
    }
}

void AgentAction::update(double)
{
}

void AgentAction::releaseInputBlock()
{
    if (!_inputBlocked)
        return;
    // Cleared before the send, so a handler that leads back here does not release twice.
    _inputBlocked = false;
    if (_fight)
        _fight->events().dispatchEventWith(RivetfallEvents::BLOCK_INPUT, Value::map({{"block", false}}));
}

void AgentAction::complete()
{
    _complete = true;
    _running = false;
    // State and block are settled before the agent is called, because updateBehaviours may
    // activate another behaviour, or this action again, before it returns.
    releaseInputBlock();
    if (const auto robot = owner())
        if (auto* agent = robot->agent())
            agent->updateBehaviours();
}

void AgentAction::dispose()
{
    _disposed = true;
    _running = false;
    releaseInputBlock();
    _owner.reset();
}

} // namespace rivetfall::game::agent
