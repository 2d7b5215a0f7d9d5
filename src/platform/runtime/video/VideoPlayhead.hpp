#pragma once
#include <algorithm>

#include "platform/runtime/Clock.hpp"

namespace platform::runtime::video {

/// The time of a video stream on the runtime clock: it runs from where playback started or was
/// moved to while the clock runs, and holds while paused. The clock must outlive the playhead.
class VideoPlayhead {
public:
    explicit VideoPlayhead(const Clock& clock) : _clock(clock) {}

    /// Runs from `seconds` from now on, unpaused.
    void start(double seconds)
    {
        _paused = false;
        moveTo(seconds);
    }
    /// Continues from `seconds` from now on; a pause is kept.
    void moveTo(double seconds)
    {
        _from = seconds;
        _since = _clock.millis();
    }
    void pause()
    {
        if (!_paused) {
            _from = seconds();
            _paused = true;
        }
    }
    void resume()
    {
        if (_paused) {
            _paused = false;
            _since = _clock.millis();
        }
    }
    bool paused() const { return _paused; }
    /// Where the stream is now, in seconds.
    double seconds() const
    {
        if (_paused)
            return _from;
        // A clock set back never runs the stream backwards.
        return _from + static_cast<double>(std::max<std::int64_t>(0, _clock.millis() - _since)) / 1000.0;
    }

private:
    const Clock& _clock;
    double _from = 0;
    std::int64_t _since = 0;
    bool _paused = false;
};

} // namespace platform::runtime::video
