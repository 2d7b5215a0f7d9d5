#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tindrel/analytics/IAnalyticEvent.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"
#include "tindrel/analytics/IAnalyticsUser.hpp"

namespace tindrel::analytics {

/// The one analytics manager: it stamps every event with the current analytics user and hands
/// it, alone or as a batch, to each of its loggers in the order they were added. It owns its
/// loggers (each at most once) and shares the user with the game.
class AnalyticsManager {
    struct Token {};

public:
    explicit AnalyticsManager(Token) {}

    static AnalyticsManager& instance();
    /// Drops the loggers and the manager; the next instance() is a fresh manager.
    static void dispose();

    void addLogger(std::shared_ptr<IAnalyticLogger> logger);
    void removeLogger(const std::shared_ptr<IAnalyticLogger>& logger);
    const std::vector<std::shared_ptr<IAnalyticLogger>>& loggers() const { return _loggers; }

    void sendAnalytic(const std::shared_ptr<IAnalyticEvent>& event);
    void sendBatchAnalytic(const AnalyticEventList& events);

    /// Absent until the game sets it.
    std::shared_ptr<IAnalyticsUser> user;
    /// Whole seconds since the epoch at which the last session-begin record was built; -1 before.
    std::int64_t sessionStartTime = -1;

private:
    std::vector<std::shared_ptr<IAnalyticLogger>> _loggers;
};

} // namespace tindrel::analytics
