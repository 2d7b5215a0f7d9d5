#pragma once
#include "tindrel/analytics/IAnalyticEvent.hpp"

namespace tindrel::analytics {

/// An event read back from the offline cache: its row id, its caching time and its stored
/// record. The record is shared, not copied: what a logger adds to it stays on it. The user
/// is fixed in the stored record and setting one does nothing.
class AnalyticsCachedEvent : public IAnalyticEvent {
public:
    AnalyticsCachedEvent(std::int64_t cacheId, std::int64_t timestamp, platform::runtime::Value data)
        : _cacheId(cacheId), _timestamp(timestamp), _data(std::move(data))
    {
    }

    void setUser(std::shared_ptr<IAnalyticsUser>) override {}
    std::int64_t cacheId() const override { return _cacheId; }
    void setCacheId(std::int64_t id) override { _cacheId = id; }
    std::int64_t timestamp() const override { return _timestamp; }
    void setTimestamp(std::int64_t millis) override { _timestamp = millis; }
    platform::runtime::Value eventData() override { return _data; }

private:
    std::int64_t _cacheId;
    std::int64_t _timestamp;
    platform::runtime::Value _data;
};

} // namespace tindrel::analytics
