#pragma once
// What the start-up tests share: an analytics logger that keeps every event's data, and a tap
// through SDL's event queue, so that the runtime delivers it as the player's input.
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"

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
