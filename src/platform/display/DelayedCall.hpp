#pragma once
#include "platform/display/AnimationCallback.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "platform/display/IAnimatable.hpp"

namespace platform::display {

/// Calls a function once a clock has advanced it by a delay in seconds (or every delay, when
/// repeating). Before the last call it sends "removeFromJuggler", so the clock lets go of it.
class DelayedCall : public EventDispatcher, public IAnimatable {
public:
    DelayedCall(AnimationCallback call, double delay);

    /// How often the call is made (0: forever); 1 by default.
    int repeatCount() const { return _repeatCount; }
    void setRepeatCount(int count) { _repeatCount = count; }
    double totalTime() const { return _totalTime; }
    double currentTime() const { return _currentTime; }

    void advanceTime(double seconds) override;
    bool isComplete() const override { return _repeatCount == 1 && _done; }

private:
    AnimationCallback _call;
    double _totalTime;
    double _currentTime = 0;
    int _repeatCount = 1;
    bool _done = false;
};

} // namespace platform::display
