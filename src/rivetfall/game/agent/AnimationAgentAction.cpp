/*
 * Plays an animation and decides what ends the action: the robot's completion callback, or a timer
 * on the animation clock when a loop time is set. Activation cancels leftover timers and starts a
 * new run number, which tells a current callback from a stale one. Callbacks hold the action
 * weakly, so a waiting timer does not keep it alive.
 */
#include "rivetfall/game/agent/AnimationAgentAction.hpp"

#include <algorithm>

#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"

namespace rivetfall::game::agent {

AnimationAgentAction::AnimationAgentAction(std::string animationName, double loopTime, bool forceComplete,
                                           double activationDelay)
    : _animationName(std::move(animationName)), _loopTime(loopTime), _forceComplete(forceComplete),
      _activationDelay(activationDelay)
{
}

void AnimationAgentAction::activate()
{
    AgentAction::activate();
    cancelPending();
    ++_run;
    const std::weak_ptr<AnimationAgentAction> weak =
        std::static_pointer_cast<AnimationAgentAction>(weak_from_this().lock());
    // A negative delay counts as none.
    const double delay = std::max(_activationDelay, 0.0);
    // With a delay of 0.75 and a loop time of 2, playback starts at 0.75 s and the action
    // completes at 2.75 s after activation.
    if (_loopTime > 0 && fight()) {
        // Both from now: a call made inside an advance would count from the end of that step.
        _loopEnd = fight()->clocks().animation().delayCall(delay + _loopTime, [weak] {
            if (const auto self = weak.lock()) {
                // Cleared first, because completing can activate this action again, and that
                // cancels by the stored ids.
                self->_loopEnd = 0;
                self->onAnimationComplete();
            }
        });
    }
    if (delay > 0 && fight()) {
        _pending = fight()->clocks().animation().delayCall(delay, [weak] {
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
    // The timer ends the action here, so a robot that is gone merely skips the playback and
    // completion still comes on time.
    if (_loopTime > 0 && fight()) {
        if (robot)
            robot->playAnimation(_animationName, _forceComplete);
        return;
    }
    // With no robot and no timer nothing would ever report back, so the action completes at once.
    if (!robot) {
        onAnimationComplete();
        return;
    }
    const std::weak_ptr<AnimationAgentAction> weak =
        std::static_pointer_cast<AnimationAgentAction>(weak_from_this().lock());
    // Captured by value: if the action is activated again before the robot reports, _run has moved
    // on and the old report is ignored.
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
    if (fight()) {
        fight()->clocks().animation().removeCall(_pending);
        fight()->clocks().animation().removeCall(_loopEnd);
    }
    // Zero stands for no pending call.
    _pending = 0;
    _loopEnd = 0;
}

void AnimationAgentAction::dispose()
{
    cancelPending();
    // Makes completions still held by the robot stale, just as a new activation does.
    ++_run;
    AgentAction::dispose();
}

} // namespace rivetfall::game::agent
