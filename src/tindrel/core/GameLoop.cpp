/*
 * Runs one frame of work per tick() in a fixed order: deferred functions, then updateables with
 * the elapsed time in milliseconds, then animatables with the same time in seconds. Callbacks may
 * add or remove entries while a list is being walked, so a change that would shift the list is
 * only marked and is carried out at a set point of the tick. Deferred functions pass through two
 * lists, one being filled and one being drained, which trade places at the end of a tick.
 * onEnterFrame() is separate: it averages frame times and judges the frame rate once, by the time
 * tick() last read.
 */
#include "tindrel/core/GameLoop.hpp"

#include <algorithm>

#include "platform/display/EventDispatcher.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace tindrel::core {

using platform::display::Event;
using platform::display::EventDispatcher;
using platform::display::IAnimatable;

// The timer period is in milliseconds: 50 frames per second gives 20, and a rate of zero or less
// counts as 1 and gives 1000.
GameLoop::GameLoop(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers, int frameRate,
                   bool isMobile)
    : Timer(timers, 1000.0 / std::max(1, frameRate)), _clock(clock), _isMobile(isMobile),
      _previousTime(clock.millis()), _currentTime(_previousTime)
{
    start();
}

GameLoop::~GameLoop()
{
    stop();
    // The listeners hold a plain pointer to this loop, so they must be gone before it is.
    for (auto& entry : _animatables)
        if (auto* d = dynamic_cast<EventDispatcher*>(entry.animatable.get()))
            d->removeEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
}

platform::display::EventListener GameLoop::removeListener()
{
    return platform::display::EventListener::member(this, &GameLoop::onRemoveFromJuggler);
}

// The wait depends on the moment of the call. Queued while tick N runs, f moves over at the end of
// N and runs in N+1; queued between N and N+1, it moves over at the end of N+1 and runs in N+2.
void GameLoop::queueForNextRunLoop(Function f)
{
    _queuedRunLoopMethods.push_back(std::move(f));
}

void GameLoop::clearQueuedMethod(const Function& f)
{
    // Entries before _drainIndex have been taken already, including the one running now. The rest
    // can't be erased during a drain, so a match is marked and tick() skips it.
    const auto pending = _nextRunLoopMethods.begin() + static_cast<std::ptrdiff_t>(_drainIndex);
    if (std::find(pending, _nextRunLoopMethods.end(), f) != _nextRunLoopMethods.end() &&
        std::ranges::find(_clearedNextRunLoopMethods, f) == _clearedNextRunLoopMethods.end())
        _clearedNextRunLoopMethods.push_back(f);
    std::erase(_queuedRunLoopMethods, f);
}

void GameLoop::addUpdateable(IUpdateable& updateable, const std::function<void(std::int64_t)>& passTotalTime)
{
    if (std::ranges::find(_updatables, &updateable) == _updatables.end())
        _updatables.push_back(&updateable);
    // An object removed and added again before the next cleanup is still listed; its pending
    // removal has to go, or the cleanup would drop it.
    if (const auto it = std::ranges::find(_updatablesToRemove, &updateable); it != _updatablesToRemove.end())
        _updatablesToRemove.erase(it);
    if (passTotalTime)
        passTotalTime(_currentTime);
}

// Removal waits for the next tick's cleanup, after the deferred functions. Until then the object
// can still be updated and must stay alive, as the list holds plain pointers.
void GameLoop::removeUpdateable(IUpdateable& updateable)
{
    if (std::ranges::find(_updatables, &updateable) != _updatables.end())
        _updatablesToRemove.push_back(&updateable);
}

bool GameLoop::hasUpdateable(const IUpdateable& updateable) const
{
    return std::ranges::find(_updatables, &updateable) != _updatables.end();
}

void GameLoop::addAnimatable(const Animatable& animatable)
{
    if (!animatable || hasAnimatable(animatable.get()))
        return;
    // One that was advanced in this step, removed and added again waits for the next step.
    const bool skip = _advancing && std::ranges::find(_removedAfterAdvance, animatable.get()) != _removedAfterAdvance.end();
    _animatables.push_back({animatable, skip});
    if (auto* d = dynamic_cast<EventDispatcher*>(animatable.get()))
        d->addEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
}

void GameLoop::removeAnimatable(const IAnimatable* animatable)
{
    const auto it = std::ranges::find_if(_animatables, [&](const AnimatableEntry& e) { return e.animatable.get() == animatable; });
    // A null argument would match a slot emptied during the walk, hence the test for it.
    if (!animatable || it == _animatables.end())
        return;
    if (auto* d = dynamic_cast<EventDispatcher*>(it->animatable.get()))
        d->removeEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
    if (_advancing) {
        // Keep the indices of the walk: the slot empties now and is dropped after the step.
        const auto index = static_cast<std::size_t>(it - _animatables.begin());
        // The entry being advanced now counts as advanced. With the walk at index 2, removing
        // entry 1 or 2 is recorded, while entry 4 has not had its turn and may still get it if
        // added again.
        if (index <= _advanceIndex)
            _removedAfterAdvance.push_back(animatable);
        it->animatable.reset();
    } else {
        _animatables.erase(it);
    }
}

bool GameLoop::hasAnimatable(const IAnimatable* animatable) const
{
    return std::ranges::any_of(_animatables, [&](const AnimatableEntry& e) { return e.animatable.get() == animatable; });
}

void GameLoop::onRemoveFromJuggler(Event& event)
{
    auto* animatable = dynamic_cast<IAnimatable*>(event.target());
    const auto it = std::ranges::find_if(_animatables, [&](const AnimatableEntry& e) { return e.animatable.get() == animatable; });
    if (!animatable || it == _animatables.end())
        return;
    // The list may hold the last reference, and the object is still needed after its removal.
    const Animatable keep = it->animatable;
    removeAnimatable(animatable);
    // A tween removed before it is complete does not start its successor.
    if (keep->isComplete())
        if (auto next = keep->nextTween())
            addAnimatable(next);
}

void GameLoop::tick()
{
    if (!_isActive)
        return;

    // 1. Deferred functions. The next list does not change while it drains (new ones go to the
    // queued list), so entries are called in place.
    _drainIndex = 0;
    try {
        while (_drainIndex < _nextRunLoopMethods.size()) {
            const Function& f = _nextRunLoopMethods[_drainIndex++];
            if (f && std::ranges::find(_clearedNextRunLoopMethods, f) == _clearedNextRunLoopMethods.end())
                f();
        }
    } catch (...) {
        // Those already taken off the list are gone; the rest wait for the next tick.
        _nextRunLoopMethods.erase(_nextRunLoopMethods.begin(),
                                  _nextRunLoopMethods.begin() + static_cast<std::ptrdiff_t>(_drainIndex));
        _drainIndex = 0;
        throw;
    }
    _nextRunLoopMethods.clear();
    _drainIndex = 0;

    // 2. and 3.
    _clearedNextRunLoopMethods.clear();
    if (!_updatablesToRemove.empty()) {
        std::erase_if(_updatables, [this](IUpdateable* u) { return std::ranges::count(_updatablesToRemove, u) > 0; });
        _updatablesToRemove.clear();
    }

    // 4.
    _currentTime = _clock.millis();
    ++_clockReadings;
    // Time above the cap is dropped, not carried over, because _previousTime takes the full
    // reading.
    const std::int64_t elapsed = std::min(_currentTime - _previousTime, MAX_FRAME_TIME);
    _previousTime = _currentTime;

    // 5. By index: one added during the pass is updated in the same pass.
    for (std::size_t i = 0; i < _updatables.size(); ++i)
        _updatables[i]->update(static_cast<double>(elapsed));

    // 6. To the current end of the list; removed slots are emptied, not erased, so nobody
    // misses a turn.
    struct WalkGuard {
        GameLoop& loop;
        // Runs also when advanceTime() throws, so the loop never stays marked as advancing.
        ~WalkGuard()
        {
            loop._advancing = false;
            std::erase_if(loop._animatables, [](const AnimatableEntry& e) { return !e.animatable; });
            for (auto& e : loop._animatables)
                e.skipThisStep = false;
            loop._removedAfterAdvance.clear();
        }
    };
    {
        _advancing = true;
        WalkGuard guard{*this};
        const double seconds = static_cast<double>(elapsed) / 1000.0;
        for (_advanceIndex = 0; _advanceIndex < _animatables.size(); ++_advanceIndex) {
            if (!_animatables[_advanceIndex].animatable || _animatables[_advanceIndex].skipThisStep)
                continue;
            // The copy keeps the object alive if it removes itself, and stays valid if an addition
            // reallocates the list.
            const Animatable current = _animatables[_advanceIndex].animatable;
            current->advanceTime(seconds);
        }
    }

    // 7. The next list was emptied in step 1 and nothing adds to it since, so the two lists trade
    // places: both keep their buffers, and no function is copied (copying one allocates).
    _nextRunLoopMethods.swap(_queuedRunLoopMethods);
}

void GameLoop::onEnterFrame(double passedSeconds)
{
    if (_isMobile || !_isActive || _firedBadFramerateEvent)
        return;
    const int i = (_deltaIndex + 1) % DELTA_MOVING_AVERAGE_SAMPLES;
    // The sum is kept up to date by swapping the oldest sample for the new one. If every sample is
    // 0.05 seconds, the rate comes out as 20.
    _deltaSum -= _deltaList[static_cast<std::size_t>(i)];
    _deltaList[static_cast<std::size_t>(i)] = passedSeconds;
    _deltaSum += passedSeconds;
    _deltaIndex = i;
    const double rate = DELTA_MOVING_AVERAGE_SAMPLES / _deltaSum;
    if (static_cast<double>(_currentTime) / 1000.0 > BAD_FRAMERATE_SAMPLE_SECONDS) {
        if (rate <= BAD_FRAMERATE)
            events::GlobalEventBus::dispatchEventWith(events::Events::BAD_FRAMERATE, false,
                                                      platform::runtime::Value::map({{"framerate", rate}}));
        // Set whether or not the rate was bad, so the first call past the sample time decides for
        // good.
        _firedBadFramerateEvent = true;
    }
}

} // namespace tindrel::core
