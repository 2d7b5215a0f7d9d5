#include "tindrel/analytics/AnalyticsDebugLogger.hpp"

#include "tindrel/utils/Debugger.hpp"

namespace tindrel::analytics {

void AnalyticsDebugLogger::logEvent(const std::shared_ptr<IAnalyticEvent>& event)
{
    if (!event)
        return;
    // Built even with logging off: building a record may have effects (a session's start).
    const std::string text = event->eventData().dump();
    utils::Debugger::log(event.get(), text);
}

void AnalyticsDebugLogger::batchLogEvents(const AnalyticEventList& events)
{
    for (const auto& event : events)
        logEvent(event);
}

} // namespace tindrel::analytics
