/*
 * Runs delayed calls in order of due time as the clock advances. Calls may schedule, remove or
 * pause while running, so each is taken out of the list before it starts.
 */
#include "rivetfall/game/fight/FightClock.hpp"

#include <algorithm>

namespace rivetfall::game::fight {

FightClock::CallId FightClock::delayCall(double delay, std::function<void()> call)
{
    const CallId id = _nextId++;
    _calls.push_back({id, _elapsed + std::max(delay, 0.0), std::move(call)});
    return id;
}

void FightClock::removeCall(CallId id)
{
    std::erase_if(_calls, [id](const Call& c) { return c.id == id; });
}

void FightClock::advance(double seconds)
{
    if (_paused)
        return;
    _elapsed += std::max(seconds, 0.0);
    // Ids only grow, so this marks the calls that existed before this advance; newer ones wait.
    const CallId firstLater = _nextId;
    for (;;) {
        // Searched anew each time: a call may schedule or remove others.
        auto next = _calls.end();
        for (auto it = _calls.begin(); it != _calls.end(); ++it)
            if (it->id < firstLater && it->due <= _elapsed &&
                (next == _calls.end() || it->due < next->due || (it->due == next->due && it->id < next->id)))
                next = it;
        if (next == _calls.end())
            return;
        auto call = std::move(next->call);
        _calls.erase(next);
        call();
        // Calls still due stay listed and run at the first advance after the pause ends.
        if (_paused)
            return;
    }
}

} // namespace rivetfall::game::fight
