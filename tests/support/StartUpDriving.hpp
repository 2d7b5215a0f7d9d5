#pragma once
// What the start-up tests share: an analytics logger that keeps every event's data, a script
// of steps played on the game loop's ticks, and a tap, a pointer move and a wheel notch through
// SDL's event queue, so that the runtime delivers them as the player's input.
#include <SDL.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/Application.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"
#include "tindrel/core/GameLoop.hpp"

namespace testing_support {

class RecordingAnalyticsLogger : public tindrel::analytics::IAnalyticLogger {
  public:
    void logEvent(const std::shared_ptr<tindrel::analytics::IAnalyticEvent>& event) override
    {
        records.push_back(event->eventData());
    }
    void batchLogEvents(const tindrel::analytics::AnalyticEventList& events) override
    {
        for (const auto& e : events)
            logEvent(e);
    }
    std::vector<platform::runtime::Value> records;
};

/// Plays a script over one run: each step waits until its condition holds on a tick, then
/// acts; the run ends after the last step, or after `limit` ticks.
class Script : public tindrel::core::IUpdateable {
  public:
    struct Step {
        std::function<bool()> when;
        std::function<void()> then;
    };
    Script(platform::runtime::Application& app, std::vector<Step> steps, int limit)
        : _app(app), _steps(std::move(steps)), _limit(limit)
    {
    }
    void update(double) override
    {
        if (++_ticks >= _limit || _next >= _steps.size()) {
            _app.exit(0);
            return;
        }
        if (_steps[_next].when()) {
            _steps[_next].then();
            ++_next;
        }
    }
    std::size_t stepsDone() const { return _next; }

  private:
    platform::runtime::Application& _app;
    std::vector<Step> _steps;
    int _limit;
    int _ticks = 0;
    std::size_t _next = 0;
};

/// Queues a move of the mouse, no button held, to a point of the window.
inline void queueMouseMove(double x, double y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Sint32>(x);
    event.motion.y = static_cast<Sint32>(y);
    SDL_PushEvent(&event);
}

/// Queues a turn of the mouse wheel by that many notches (negative: towards the player).
inline void queueWheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

/// Queues a press and a release of the left mouse button at a point of the window.
inline void queueClick(double x, double y)
{
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
        SDL_PushEvent(&event);
    }
}

} // namespace testing_support
