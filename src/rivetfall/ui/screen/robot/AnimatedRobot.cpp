/*
 * Forwards script animation requests to a robot held by weak pointer, locking it for the length of
 * the call so that it cannot be destroyed halfway; play and queue requests pass their two
 * callbacks on as onStart and onComplete.
 */
#include "rivetfall/ui/screen/robot/AnimatedRobot.hpp"

#include "rivetfall/ui/screen/robot/Robot.hpp"

namespace rivetfall::ui::screen::robot {

AnimatedRobot::AnimatedRobot(const std::shared_ptr<Robot>& robot) : _robot(robot)
{
}

void AnimatedRobot::playAnimation(const std::string& name, bool forceComplete, Callback onStart, Callback onEnd)
{
    if (const auto robot = _robot.lock())
        robot->playAnimation(name, {.onStart = std::move(onStart), .onComplete = std::move(onEnd)}, forceComplete);
}

void AnimatedRobot::queueAnimation(const std::string& name, bool forceComplete, Callback onStart, Callback onEnd)
{
    if (const auto robot = _robot.lock())
        robot->queueAnimation(name, {.onStart = std::move(onStart), .onComplete = std::move(onEnd)}, forceComplete);
}

void AnimatedRobot::setCallbackOnStart(const std::string& marker, Callback callback)
{
    if (const auto robot = _robot.lock())
        robot->setCallbackOnStart(marker, [callback = std::move(callback)](const auto&) {
            // An empty callback is accepted: the wrapper, which also drops the argument it
            // receives, then does nothing.
            if (callback)
                callback();
        })();
}

} // namespace rivetfall::ui::screen::robot
