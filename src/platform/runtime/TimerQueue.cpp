/*
 * Keeps timers in an unsorted list and fires the due ones from pump(), which looks each timer up
 * again by id because callbacks may change the list. Timer wraps one repeating entry: start()
 * registers a callback to onTimer() and stop() removes it.
 */
#include "platform/runtime/TimerQueue.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime {

std::int64_t TimerQueue::dueOf(const Entry& e)
{
    if (e.period <= 0)
        return e.due;
    return e.start + std::llround(static_cast<double>(e.count + 1) * e.period);
}

TimerQueue::TimerId TimerQueue::setTimeout(std::int64_t delayMillis, Function f)
{
    const TimerId id = _nextId++;
    const std::int64_t now = _clock.millis();
    _timers.push_back({id, now, 0.0, 0, now + std::max<std::int64_t>(0, delayMillis), std::move(f)});
    return id;
}

TimerQueue::TimerId TimerQueue::setInterval(double periodMillis, Function f)
{
    const TimerId id = _nextId++;
    Entry e{id, _clock.millis(), std::max(1.0, periodMillis), 0, 0, std::move(f)};
    e.due = dueOf(e);
    _timers.push_back(std::move(e));
    return id;
}

void TimerQueue::clear(TimerId id)
{
    std::erase_if(_timers, [id](const Entry& e) { return e.id == id; });
}

bool TimerQueue::isPending(TimerId id) const
{
    return std::ranges::any_of(_timers, [id](const Entry& e) { return e.id == id; });
}

void TimerQueue::pump()
{
    const std::int64_t now = _clock.millis();
    // Collect the due ids first: a callback may add or clear timers. The list is reused so a
    // pass allocates nothing once it has grown; a nested pump (from a callback) takes its own.
    std::vector<std::pair<std::int64_t, TimerId>> due;
    due.swap(_due);
    due.clear();
    for (const auto& e : _timers)
        if (e.due <= now)
            due.emplace_back(e.due, e.id);
    // Pairs sort by due time, then by id, so timers due together fire in the order they were set.
    std::ranges::sort(due);
    struct GiveBack {
        std::vector<std::pair<std::int64_t, TimerId>>& from;
        std::vector<std::pair<std::int64_t, TimerId>>& to;
        ~GiveBack() { to.swap(from); }
    } giveBack{due, _due};
    for (const auto& [when, id] : due) {
        const auto it = std::ranges::find_if(_timers, [id = id](const Entry& e) { return e.id == id; });
        if (it == _timers.end())
            continue;
        // A copy, since the callback may clear its own timer or make _timers reallocate.
        Function f = it->f;
        if (it->period <= 0) {
            _timers.erase(it);
        } else {
            // Skip missed periods: the next due time lies after now.
            ++it->count;
            // With start 0, period 100 and now 350, count goes from 0 to 3 and the next due time
            // is 400.
            while (dueOf(*it) <= now)
                ++it->count;
            it->due = dueOf(*it);
        }
        UncaughtErrors::guard([&] { f(); });
    }
}

std::optional<std::int64_t> TimerQueue::nextDue() const
{
    std::optional<std::int64_t> best;
    for (const auto& e : _timers)
        if (!best || e.due < *best)
            best = e.due;
    return best;
}

Timer::~Timer()
{
    stop();
}

void Timer::start()
{
    if (_id || !_queue)
        return;
    _id = _queue->setInterval(_period, Function::keyed(this, "timer", [this] { onTimer(); }));
}

void Timer::stop()
{
    // The registered callback holds this, so it must leave the queue before the timer dies.
    if (_id && _queue)
        _queue->clear(_id);
    _id = 0;
}

} // namespace platform::runtime
