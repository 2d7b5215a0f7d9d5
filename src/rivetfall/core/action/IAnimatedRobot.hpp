#pragma once
#include <functional>
#include <string>

namespace rivetfall::core::action {

/// A robot on screen whose puppet animations scripts play: the robot implements it and is
/// registered in an action queue's scope under its name.
class IAnimatedRobot {
  public:
    using Callback = std::function<void()>;
    virtual ~IAnimatedRobot() = default;
    /// Drops what was going to play and plays this now. forceComplete makes the animation end
    /// and report even with nothing queued behind it.
    virtual void playAnimation(const std::string& name, bool forceComplete, Callback onStart, Callback onEnd) = 0;
    /// Plays after what is queued.
    virtual void queueAnimation(const std::string& name, bool forceComplete, Callback onStart, Callback onEnd) = 0;
    /// A one-time callback when the current animation passes the marker.
    virtual void setCallbackOnStart(const std::string& marker, Callback callback) = 0;
};

} // namespace rivetfall::core::action
