#include "rivetfall/game/agent/AnimationAgentAction.hpp"

#include "rivetfall/game/FightContext.hpp"
#include "rivetfall/game/GameRobot.hpp"

namespace rivetfall::game::agent {

AnimationAgentAction::AnimationAgentAction(std::string animationName, double loopTime, bool forceComplete,
                                           double activationDelay)
    : _animationName(std::move(animationName)),
      _loopTime(loopTime),
      _forceComplete(forceComplete),
      _activationDelay(activationDelay)
{
}

void AnimationAgentAction::activate()
{
    AgentAction::activate();
    cancelPending();
    ++_run;
    if (_activationDelay > 0 && fight()) {
        const std::weak_ptr<AnimationAgentAction> weak =
            std::static_pointer_cast<AnimationAgentAction>(weak_from_this().lock());
        _pending = fight()->clocks().animation().delayCall(_activationDelay, [weak] {
            if (const auto self = weak.lock()) {
                self->_pending = 0;
                self->playAnimation();
            }
        });
        return;
    }
    playAnimation();
}

void AnimationAgentAction::playAnimation()
{
    if (_disposed)
        return;
    const auto robot = owner();
    const std::weak_ptr<AnimationAgentAction> weak =
        std::static_pointer_cast<AnimationAgentAction>(weak_from_this().lock());
    if (_loopTime > 0 && fight()) {
        if (robot)
            robot->playAnimation(_animationName, _forceComplete);
        _pending = fight()->clocks().animation().delayCall(_loopTime, [weak] {
            if (const auto self = weak.lock()) {
                self->_pending = 0;
                self->onAnimationComplete();
            }
        });
        return;
    }
    if (!robot) {
        onAnimationComplete();
        return;
    }
    const std::uint64_t run = _run;
    robot->playAnimation(_animationName, _forceComplete, [weak, run] {
        if (const auto self = weak.lock(); self && !self->_disposed && self->_run == run)
            self->onAnimationComplete();
    });
}

void AnimationAgentAction::onAnimationComplete()
{
    complete();
}

void AnimationAgentAction::cancelPending()
{
    if (_pending != 0 && fight())
        fight()->clocks().animation().removeCall(_pending);
    _pending = 0;
}

void AnimationAgentAction::dispose()
{
    cancelPending();
    ++_run;
    AgentAction::dispose();
}

} // namespace rivetfall::game::agent
