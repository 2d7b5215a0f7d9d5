#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rivetfall/game/fight/FightClock.hpp"

namespace rivetfall::game::fight {

/// Every clock a fight runs on, advanced together by one step of real or virtual time: the
/// tween lists of the widgets (each stopped while its widget or a parent is paused), the display
/// framework's animation clock (frame animations, wind-up delays), the game loop's clock
/// (action-queue waits, which go on during a pause) and the update listeners, which receive the
/// step in milliseconds (the agent's timer waits, the match clock). A headless fight advances it
/// on a virtual clock. It owns its clocks; the update listeners are kept until removed.
class FightClocks {
  public:
    using UpdateListener = std::function<void(double millis)>;
    using ListenerId = std::size_t;

    FightClock& animation() { return _animation; }
    FightClock& loop() { return _loop; }
    /// The tween list of a widget, made on first use.
    FightClock& tweens(const std::string& widget) { return _tweens[widget]; }
    /// Stops or restarts the tween list of every widget (a pause of the battle screen).
    void setTweensPaused(bool paused);

    ListenerId addUpdateListener(UpdateListener listener);
    void removeUpdateListener(ListenerId id);

    /// Advances every clock by `seconds`: the tween lists in the order of their names, then the
    /// animation clock, the loop clock and last the update listeners.
    void advance(double seconds);
    double elapsed() const { return _elapsed; }

  private:
    FightClock _animation;
    FightClock _loop;
    std::map<std::string, FightClock> _tweens;
    std::vector<std::pair<ListenerId, UpdateListener>> _updateListeners;
    ListenerId _nextListener = 1;
    double _elapsed = 0.0;
};

} // namespace rivetfall::game::fight
