#pragma once
#include "tindrel/analytics/IAnalyticLogger.hpp"

namespace tindrel::analytics {

/// Writes the JSON text of each event's record to the debug log at the INFO level, with the
/// event as the caller, so the line names the event's class.
class AnalyticsDebugLogger : public IAnalyticLogger {
public:
    void logEvent(const std::shared_ptr<IAnalyticEvent>& event) override;
    void batchLogEvents(const AnalyticEventList& events) override;
};

} // namespace tindrel::analytics
