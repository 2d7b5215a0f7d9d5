#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Object.hpp"
#include "rivetfall/core/action/IAnimatedRobot.hpp"

namespace rivetfall::ui::screen::robot {

class Robot;

/// A robot on screen as scripts see it in an action queue's scope: the animation requests of a
/// robot action reach the robot's puppet. It holds the robot weakly; once the robot has gone the
/// requests do nothing.
class AnimatedRobot : public platform::runtime::Object, public core::action::IAnimatedRobot {
  public:
    explicit AnimatedRobot(const std::shared_ptr<Robot>& robot);

    void playAnimation(const std::string& name, bool forceComplete, Callback onStart, Callback onEnd) override;
    void queueAnimation(const std::string& name, bool forceComplete, Callback onStart, Callback onEnd) override;
    void setCallbackOnStart(const std::string& marker, Callback callback) override;

    std::shared_ptr<Robot> robot() const { return _robot.lock(); }

  private:
    std::weak_ptr<Robot> _robot;
};

} // namespace rivetfall::ui::screen::robot
