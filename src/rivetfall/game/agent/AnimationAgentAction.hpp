#pragma once
#include <cstdint>
#include <string>

#include "rivetfall/game/agent/AgentAction.hpp"
#include "rivetfall/game/fight/FightClock.hpp"

namespace rivetfall::game::agent {

/// An action that plays an animation on its robot, after an optional delay, and completes when
/// the animation has played (or, with a loop time, that many seconds after it started). The
/// delay and the loop time run on the fight's animation clock; disposal cancels both.
class AnimationAgentAction : public AgentAction {
  public:
    AnimationAgentAction(std::string animationName, double loopTime = -1, bool forceComplete = false,
                         double activationDelay = 0);

    std::string qualifiedClassName() const override { return PACKAGE + "::AnimationAgentAction"; }

    void activate() override;
    void dispose() override;

    const std::string& animationName() const { return _animationName; }
    double loopTime() const { return _loopTime; }
    bool forceComplete() const { return _forceComplete; }
    double activationDelay() const { return _activationDelay; }

  protected:
    /// Plays the animation; with a loop time, the completion is already on the clock.
    void playAnimation();
    virtual void onAnimationComplete();

  private:
    void cancelPending();

    std::string _animationName;
    double _loopTime;
    bool _forceComplete;
    double _activationDelay;
    fight::FightClock::CallId _pending = 0;
    fight::FightClock::CallId _loopEnd = 0;
    // Bumped at every activation and at disposal: a robot-held completion of an older run is ignored.
    std::uint64_t _run = 0;
};

} // namespace rivetfall::game::agent
