/*
 * Asks a robot found in the queue's scope to play or queue an animation, and turns the robot's
 * start and end callbacks into the completion of this action. The options choose which callback
 * completes it: a marker goes first, then the animation's start, then its end. Each path goes
 * through the overridden complete, which adds the optional sound.
 */
#include "rivetfall/core/action/RobotAnimationAction.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/action/IAnimatedRobot.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/action/ActionQueue.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

RobotAnimationAction::RobotAnimationAction(std::string targetName, std::string animation, Value options)
    : _targetName(std::move(targetName)), _animation(std::move(animation)),
      _options(Value::map({{"playImmediately", false},
                           {"forceComplete", true},
                           {"completeOnStart", false},
                           {"completeOnMarker", Value()},
                           {"playSoundOnComplete", Value()}}))
{
    // Given keys replace the defaults one by one; keys left out keep theirs, and anything but a
    // map leaves all defaults in place.
    if (options.isMap())
        for (const auto& [key, value] : options.asMap())
            _options.set(key, value);
}

void RobotAnimationAction::start()
{
    // Without a queue the target stays null and ends in the same error as an unknown name.
    const Value target = _actionQueue ? _actionQueue->getObjectInScope(_targetName) : Value();
    _robot = target.isObject() ? target.asObjectRef() : nullptr;
    auto* robot = dynamic_cast<IAnimatedRobot*>(_robot.get());
    if (!robot)
        throw platform::runtime::Error(NO_ROBOT + "[" + _targetName + "]");
    // The base start comes first, so that a callback made while the robot takes the request finds
    // the action already started.
    Action::start();
    // The robot may outlive this action: its callbacks hold it weakly.
    const std::weak_ptr<Object> weak = shared_from_this();
    const auto onStart = [weak] {
        if (const auto me = weak.lock())
            static_cast<RobotAnimationAction&>(*me).onAnimationStart();
    };
    const auto onEnd = [weak] {
        if (const auto me = weak.lock())
            static_cast<RobotAnimationAction&>(*me).onAnimationEnd();
    };
    const bool forceComplete = _options.get("forceComplete").toBool();
    if (_options.get("playImmediately").toBool())
        robot->playAnimation(_animation, forceComplete, onStart, onEnd);
    else
        robot->queueAnimation(_animation, forceComplete, onStart, onEnd);
}

void RobotAnimationAction::onAnimationStart()
{
    // A string marker wins over "completeOnStart": with both set, the animation's start only
    // registers the marker callback.
    const Value marker = _options.get("completeOnMarker");
    if (marker.isString()) {
        const std::weak_ptr<Object> weak = shared_from_this();
        if (auto* robot = dynamic_cast<IAnimatedRobot*>(_robot.get()))
            robot->setCallbackOnStart(marker.asString(), [weak] {
                if (const auto me = weak.lock())
                    static_cast<RobotAnimationAction&>(*me).complete();
            });
    } else if (_options.get("completeOnStart").toBool()) {
        complete();
    }
}

void RobotAnimationAction::onAnimationEnd()
{
    // Completes only when neither earlier point was chosen, so that one animation does not
    // complete the action twice.
    if (!_options.get("completeOnStart").toBool() && !_options.get("completeOnMarker").isString())
        complete();
}

void RobotAnimationAction::complete()
{
    // The sound is requested before the base completes the action, so it precedes whatever the
    // completion sets off.
    const Value sound = _options.get("playSoundOnComplete");
    if (sound.isString())
        tindrel::core::AudioManager::instance().playSound(tindrel::core::AudioManager::GROUP_SFX, sound.asString());
    Action::complete();
}

} // namespace rivetfall::core::action
