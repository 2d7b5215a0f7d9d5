#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace rivetfall::game::fight {

/// One list of delayed calls on a virtual time line, in seconds. A call runs when an advance
/// reaches its time, earliest first and in the order of scheduling at equal times; a call
/// scheduled during an advance runs at the next advance at the earliest, so a delay of 0 means
/// "the next advance". A paused clock does not advance. It owns its calls.
class FightClock {
  public:
    using CallId = std::uint64_t;

    /// Schedules `call` after `delay` seconds (a negative delay counts as 0).
    CallId delayCall(double delay, std::function<void()> call);
    /// Drops a call that has not run; nothing for one that ran or is unknown.
    void removeCall(CallId id);
    /// Moves the clock on, running the calls that fall due; nothing while paused.
    void advance(double seconds);
    void clear() { _calls.clear(); }

    void setPaused(bool paused) { _paused = paused; }
    bool paused() const { return _paused; }
    double elapsed() const { return _elapsed; }
    std::size_t pendingCalls() const { return _calls.size(); }

  private:
    struct Call {
        CallId id;
        double due;
        std::function<void()> call;
    };

    std::vector<Call> _calls;
    CallId _nextId = 1;
    double _elapsed = 0.0;
    bool _paused = false;
};

} // namespace rivetfall::game::fight
