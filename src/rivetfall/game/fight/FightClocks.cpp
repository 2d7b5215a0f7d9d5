/*
 * Steps a fight's clocks and listeners together in a fixed order. The tween lists can be paused as
 * a group, while the animation and loop clocks keep their own pause state.
 */
#include "rivetfall/game/fight/FightClocks.hpp"

#include <algorithm>

namespace rivetfall::game::fight {

void FightClocks::setTweensPaused(bool paused)
{
    // Reaches only lists made so far; one made later starts unpaused.
    for (auto& [name, clock] : _tweens)
        clock.setPaused(paused);
}

FightClocks::ListenerId FightClocks::addUpdateListener(UpdateListener listener)
{
    const ListenerId id = _nextListener++;
    _updateListeners.emplace_back(id, std::move(listener));
    return id;
}

void FightClocks::removeUpdateListener(ListenerId id)
{
    std::erase_if(_updateListeners, [id](const auto& entry) { return entry.first == id; });
}

void FightClocks::advance(double seconds)
{
    _elapsed += seconds;
    for (auto& [name, clock] : _tweens)
        clock.advance(seconds);
    _animation.advance(seconds);
    _loop.advance(seconds);
    // A snapshot: a listener may add or remove listeners.
    const auto listeners = _updateListeners;
    for (const auto& [id, listener] : listeners) {
        // A listener removed by an earlier one in this step must not be called, though the
        // snapshot still holds it. One added during the step waits for the next.
        const bool stillListening = std::any_of(_updateListeners.begin(), _updateListeners.end(),
                                                [id = id](const auto& entry) { return entry.first == id; });
        if (stillListening)
            listener(seconds * 1000.0);
    }
}

} // namespace rivetfall::game::fight
