#pragma once
#include <memory>

namespace platform::display {

/// Anything a clock advances: tweens, delayed calls, frame animations. An animatable that is
/// also an EventDispatcher sends Event::REMOVE_FROM_JUGGLER when it is done and asks its clock
/// to drop it.
class IAnimatable {
public:
    /// Clocks add up their steps in floating point, so ten steps of 0.05 s come to a hair under
    /// 0.5 s. A time within this many seconds of a mark has reached it: far below any tick, far
    /// above the error of a sum of ticks.
    static constexpr double TIME_TOLERANCE = 1e-6;

    virtual ~IAnimatable() = default;
    virtual void advanceTime(double seconds) = 0;

    /// Whether a tween (or a delayed call, or a clip that does not loop) has run to its end;
    /// always false for animatables that never end.
    virtual bool isComplete() const { return false; }
    /// The tween to start on the same clock when this one completes, if any.
    virtual std::shared_ptr<IAnimatable> nextTween() const { return nullptr; }
};

} // namespace platform::display
