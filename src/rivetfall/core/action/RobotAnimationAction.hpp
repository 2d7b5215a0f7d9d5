#pragma once
#include <memory>
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Plays or queues an animation on a robot of the queue's scope and completes at the
/// animation's start, at a marker or at its end. Options: "playImmediately" (false),
/// "forceComplete" (true), "completeOnStart" (false), "completeOnMarker" (null),
/// "playSoundOnComplete" (null), which plays on "GROUP_SFX" as the action completes.
class RobotAnimationAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    static inline const std::string NO_ROBOT = "RobotAnimationAction finds no robot in scope under the name: ";

    RobotAnimationAction(std::string targetName, std::string animation, platform::runtime::Value options = {});
    std::string qualifiedClassName() const override { return PACKAGE + "::RobotAnimationAction"; }

    /// Throws Error when the scope holds no robot under the target name.
    void start() override;
    void complete() override;
    const platform::runtime::Value& options() const { return _options; }

  private:
    void onAnimationStart();
    void onAnimationEnd();

    std::string _targetName;
    std::string _animation;
    platform::runtime::Value _options;
    std::shared_ptr<platform::runtime::Object> _robot;
};

} // namespace rivetfall::core::action
