#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Clock.hpp"

namespace platform::runtime {

/// One-shot and repeating timers over a clock, fired by pump() from the runtime's main loop.
/// A repeating timer that falls behind fires once and then waits for its next due time; it
/// never fires in bursts. Each callback runs inside the uncaught-error boundary.
class TimerQueue {
public:
    using TimerId = std::uint64_t;

    /// The clock must outlive the queue.
    explicit TimerQueue(const Clock& clock) : _clock(clock) {}

    TimerId setTimeout(std::int64_t delayMillis, Function f);
    TimerId setInterval(double periodMillis, Function f);
    /// Cancelling an unknown or finished timer does nothing.
    void clear(TimerId id);
    bool isPending(TimerId id) const;

    /// Fires every timer that is due at the clock's current time, earliest first; each at most once.
    void pump();
    /// The earliest due time, or none when no timer is pending.
    std::optional<std::int64_t> nextDue() const;
    std::size_t size() const { return _timers.size(); }
    const Clock& clock() const { return _clock; }

private:
    struct Entry {
        TimerId id;
        std::int64_t start;
        double period; // 0 for one-shot
        std::int64_t count; // fires so far
        std::int64_t due;
        Function f;
    };
    static std::int64_t dueOf(const Entry& e);

    const Clock& _clock;
    std::vector<Entry> _timers;
    std::vector<std::pair<std::int64_t, TimerId>> _due; // scratch list of pump()
    TimerId _nextId = 1;
};

/// A repeating timer with a virtual handler, the base of the game loop.
class Timer {
public:
    /// The queue must outlive the timer; a null queue makes a timer that is never fired by itself.
    Timer(TimerQueue* queue, double periodMillis) : _queue(queue), _period(periodMillis) {}
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();
    void stop();
    bool running() const { return _id != 0; }
    double period() const { return _period; }

protected:
    virtual void onTimer() = 0;

private:
    TimerQueue* _queue;
    double _period;
    TimerQueue::TimerId _id = 0;
};

} // namespace platform::runtime
