#pragma once
#include <memory>

#include "tindrel/analytics/IAnalyticEvent.hpp"

namespace tindrel::analytics {

/// Where the analytics manager hands events. A logger reports nothing back: what it does when
/// delivery fails is its own business.
class IAnalyticLogger {
public:
    virtual ~IAnalyticLogger() = default;
    virtual void logEvent(const std::shared_ptr<IAnalyticEvent>& event) = 0;
    virtual void batchLogEvents(const AnalyticEventList& events) = 0;
};

} // namespace tindrel::analytics
