#include "platform/display/DelayedCall.hpp"

#include <algorithm>

#include "platform/display/Event.hpp"

namespace platform::display {

DelayedCall::DelayedCall(AnimationCallback call, double delay) : _call(std::move(call)), _totalTime(std::max(0.0, delay)) {}

void DelayedCall::advanceTime(double seconds)
{
    if (!(seconds > 0) || _done)
        return;
    const double reached = _currentTime + seconds;
    if (reached < _totalTime - TIME_TOLERANCE) {
        _currentTime = reached;
        return;
    }
    _currentTime = _totalTime;
    if (_repeatCount == 0 || _repeatCount > 1) {
        const AnimationCallback call = _call;
        if (call)
            call();
        if (_repeatCount > 0)
            --_repeatCount;
        _currentTime = 0;
        // The rest of the step counts towards the next call; a call of no delay is made once
        // per advance rather than without end.
        if (_totalTime > 0 && reached - _totalTime >= TIME_TOLERANCE)
            advanceTime(reached - _totalTime);
        return;
    }
    _done = true;
    const AnimationCallback call = _call;
    const auto keepAlive = weak_from_this().lock();
    dispatchEventWith(Event::REMOVE_FROM_JUGGLER);
    if (call)
        call();
}

} // namespace platform::display
