#include "platform/runtime/FramePacer.hpp"

#include <algorithm>

namespace platform::runtime {

FramePacer::FramePacer(int framesPerSecond) : _framesPerSecond(std::max(1, framesPerSecond)) {}

void FramePacer::start(std::int64_t nowMicros)
{
    _start = nowMicros;
    _frame = 1;
}

std::int64_t FramePacer::dueOf(std::int64_t frame) const
{
    // In whole microseconds from the start, rounded down: at 30 a second the frames fall at
    // 33,333, 66,666 and 100,000 microseconds.
    return _start + frame * 1'000'000 / _framesPerSecond;
}

bool FramePacer::takeFrame(std::int64_t nowMicros)
{
    if (nowMicros < dueOf(_frame))
        return false;
    if (nowMicros >= dueOf(_frame + 1)) {
        // Late by more than a period: this frame is the first of a fresh count from now.
        _start = nowMicros;
        _frame = 0;
    }
    ++_frame;
    return true;
}

std::int64_t FramePacer::nextDueMicros() const
{
    return dueOf(_frame);
}

} // namespace platform::runtime
