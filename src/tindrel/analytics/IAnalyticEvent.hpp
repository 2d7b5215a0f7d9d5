#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace tindrel::analytics {

class IAnalyticsUser;

/// One analytics event: it builds its record on request and carries its place in the offline
/// cache (row id and caching time, -1 while it has none).
class IAnalyticEvent {
public:
    virtual ~IAnalyticEvent() = default;

    /// The user whose stats the record carries (none: "user" is null).
    virtual void setUser(std::shared_ptr<IAnalyticsUser> user) = 0;
    virtual std::int64_t cacheId() const = 0;
    virtual void setCacheId(std::int64_t id) = 0;
    /// Milliseconds since the epoch at which the event was cached.
    virtual std::int64_t timestamp() const = 0;
    virtual void setTimestamp(std::int64_t millis) = 0;
    /// The event's record, a JSON object.
    virtual platform::runtime::Value eventData() = 0;
};

using AnalyticEventList = std::vector<std::shared_ptr<IAnalyticEvent>>;

} // namespace tindrel::analytics
