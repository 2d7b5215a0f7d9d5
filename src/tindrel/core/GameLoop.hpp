#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/display/IAnimatable.hpp"
#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/TimerQueue.hpp"
#include "tindrel/core/IUpdateable.hpp"

namespace tindrel::core {

/// The engine's clock for game logic: a repeating timer that on every tick runs the functions
/// deferred to it, updates every updateable with the elapsed milliseconds and advances every
/// animatable by the elapsed seconds. It does not own its updateables (each must stay alive
/// until the tick after removeUpdateable); it shares ownership of its animatables.
class GameLoop : public platform::runtime::Timer {
public:
    static constexpr std::int64_t MAX_FRAME_TIME = 300000; // ms
    static constexpr int BAD_FRAMERATE_SAMPLE_SECONDS = 35;
    static constexpr int BAD_FRAMERATE = 20; // frames per second
    static constexpr int DELTA_MOVING_AVERAGE_SAMPLES = 100;

    using Function = platform::runtime::Function;
    using Animatable = std::shared_ptr<platform::display::IAnimatable>;

    /// Reads the clock at construction and starts the timer on the queue at once (a null queue
    /// leaves ticking to the caller). The clock and queue must outlive the loop.
    GameLoop(const platform::runtime::Clock& clock, platform::runtime::TimerQueue* timers, int frameRate = 30,
             bool isMobile = true);
    ~GameLoop() override;

    void deactivate() { _isActive = false; }
    void activate() { _isActive = true; }
    bool isActive() const { return _isActive; }

    /// Runs f at the start of the next active tick after the current one; f may be queued twice.
    void queueForNextRunLoop(Function f);
    /// Cancels every pending occurrence of f.
    void clearQueuedMethod(const Function& f);

    /// Appends the updateable unless listed; withdraws one pending removal of it; calls
    /// passTotalTime with the clock at the last active tick (also when it was listed).
    void addUpdateable(IUpdateable& updateable, const std::function<void(std::int64_t)>& passTotalTime = {});
    /// The updateable leaves the list at the start of the next active tick.
    void removeUpdateable(IUpdateable& updateable);
    bool hasUpdateable(const IUpdateable& updateable) const;

    void addAnimatable(const Animatable& animatable);
    void removeAnimatable(const platform::display::IAnimatable* animatable);
    bool hasAnimatable(const platform::display::IAnimatable* animatable) const;

    /// One tick; does nothing while inactive.
    void tick();
    /// The frame-rate check, on every display frame (desktop builds only).
    void onEnterFrame(double passedSeconds);

    /// The runtime clock read by the last active tick.
    std::int64_t currentTime() const { return _currentTime; }
    /// How many active ticks have read the clock. A tick reads it after its deferred functions
    /// and before its updateables, so a call made by an updateable or an animatable sees its
    /// own tick counted, and the elapsed time it is then given was read before that call.
    std::uint64_t clockReadings() const { return _clockReadings; }

protected:
    void onTimer() override { tick(); }

private:
    void onRemoveFromJuggler(platform::display::Event& event);
    platform::display::EventListener removeListener();

    struct AnimatableEntry {
        Animatable animatable; // null once removed during a walk
        bool skipThisStep = false;
    };

    const platform::runtime::Clock& _clock;
    bool _isMobile;
    std::int64_t _previousTime;
    std::int64_t _currentTime = 0;
    std::uint64_t _clockReadings = 0;
    std::array<double, DELTA_MOVING_AVERAGE_SAMPLES> _deltaList{};
    int _deltaIndex = 0;
    double _deltaSum = 0;
    bool _isActive = true;
    bool _firedBadFramerateEvent = false;
    std::vector<Function> _queuedRunLoopMethods;
    std::vector<Function> _nextRunLoopMethods;
    std::vector<Function> _clearedNextRunLoopMethods;
    std::size_t _drainIndex = 0; // next entry of _nextRunLoopMethods to run while draining
    std::vector<IUpdateable*> _updatables;
    std::vector<IUpdateable*> _updatablesToRemove;
    std::vector<AnimatableEntry> _animatables;
    bool _advancing = false;
    std::size_t _advanceIndex = 0;
    std::vector<const platform::display::IAnimatable*> _removedAfterAdvance;
};

} // namespace tindrel::core
