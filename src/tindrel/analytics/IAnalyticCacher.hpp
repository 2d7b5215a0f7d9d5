#pragma once
#include <functional>
#include <memory>

#include "tindrel/analytics/IAnalyticEvent.hpp"

namespace tindrel::analytics {

/// The offline store of analytics events that have not been delivered yet. Done callbacks run
/// later (between ticks) or at once when the store cannot take the event.
class IAnalyticCacher {
public:
    using EventCallback = std::function<void(const std::shared_ptr<IAnalyticEvent>&)>;
    using ListCallback = std::function<void(const AnalyticEventList&)>;

    virtual ~IAnalyticCacher() = default;
    virtual void cacheEvent(const std::shared_ptr<IAnalyticEvent>& event, EventCallback done) = 0;
    virtual void removeEvent(const std::shared_ptr<IAnalyticEvent>& event) = 0;
    virtual void flagAsSending(const std::shared_ptr<IAnalyticEvent>& event) = 0;
    virtual void flagAsCached(const std::shared_ptr<IAnalyticEvent>& event) = 0;
    virtual void cacheBatchEvents(const AnalyticEventList& events, ListCallback done) = 0;
    virtual void removeBatchEvents(const AnalyticEventList& events) = 0;
    virtual void flagBatchAsSending(const AnalyticEventList& events) = 0;
    virtual void flagBatchAsCached(const AnalyticEventList& events) = 0;
    /// Events waiting to be sent, at most limit of them (-1: all); the callback runs only when
    /// at least one was found.
    virtual void getCachedEvents(ListCallback callback, int limit = -1) = 0;
};

} // namespace tindrel::analytics
