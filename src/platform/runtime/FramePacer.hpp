#pragma once
#include <cstdint>

namespace platform::runtime {

/// When the main loop's display frames fall due, on a monotonic clock read in microseconds:
/// frame k is due at the start plus k periods, so the rate holds exactly however the loop's
/// passes fall. A loop that fell more than a period behind starts counting afresh from the
/// frame it is late for, rather than drawing the missed frames in a burst.
class FramePacer {
public:
    /// `framesPerSecond` below 1 counts as 1.
    explicit FramePacer(int framesPerSecond);

    /// Counts from `nowMicros`: the first frame is due one period later.
    void start(std::int64_t nowMicros);
    /// Whether a frame is due at `nowMicros`; when one is, the pacer moves on to the next.
    bool takeFrame(std::int64_t nowMicros);
    /// When the next frame is due, in microseconds.
    std::int64_t nextDueMicros() const;

private:
    std::int64_t dueOf(std::int64_t frame) const;

    int _framesPerSecond;
    std::int64_t _start = 0;
    std::int64_t _frame = 1; // the next frame to draw, counted from _start
};

} // namespace platform::runtime
