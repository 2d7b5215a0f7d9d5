#pragma once
#include <memory>
#include <string>

#include "rivetfall/game/agent/AnimationAgentAction.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"

namespace rivetfall::events {
class SelectionCompleteEvent;
}

namespace rivetfall::game::agent {

/// What the three attack kinds share: the wind-up ("windup_big_attack" for 0.75 s plus the
/// wind-up time), the input block, the strength bounds and draw, and the fire step, which sends
/// the enemy's synthetic move and completes on the enemy's "TURN_COMPLETE".
class AttackAgentAction : public AnimationAgentAction {
  public:
    static inline const std::string WIND_UP_ANIMATION = "windup_big_attack";
    static constexpr double ACTIVATION_DELAY = 0.75;

    void dispose() override;

    double minStrength() const { return _minStrength; }
    double maxStrength() const { return _maxStrength; }
    /// The strength a draw u in [0, 1) gives: min + u x (max - min), halves rounded up.
    static double strengthAt(double minStrength, double maxStrength, double u);

  protected:
    /// Bounds that are not both above 0 with the minimum below the maximum throw
    /// "Invalid data in <kind>. Strength values must be greater than 0 and maxStrength must be
    /// greater than minStrength."
    AttackAgentAction(const std::string& kind, double minStrength, double maxStrength, double windUpTime);

    /// strengthAt a draw of the fight's logic stream.
    double drawStrength() const;
    /// The move to send, built when the wind-up ends.
    virtual std::shared_ptr<events::SelectionCompleteEvent> makeSelection(robot::GameRobot& owner) = 0;
    void onAnimationComplete() override;
    void onTurnComplete(const fight::FightEvent& event);

  private:
    fight::FightEventBus::Listener turnListener();

    double _minStrength;
    double _maxStrength;
    bool _listening = false;
};

} // namespace rivetfall::game::agent
