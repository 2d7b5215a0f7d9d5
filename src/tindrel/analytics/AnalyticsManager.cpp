/*
 * Holds the single manager and passes events to its loggers. The manager is made on the first
 * instance() call, and both send methods set the user before any logger sees an event, since
 * loggers build the record from it.
 */
#include "tindrel/analytics/AnalyticsManager.hpp"

#include <algorithm>

namespace tindrel::analytics {

namespace {
std::unique_ptr<AnalyticsManager>& slot()
{
    static std::unique_ptr<AnalyticsManager> manager;
    return manager;
}
} // namespace

AnalyticsManager& AnalyticsManager::instance()
{
    auto& manager = slot();
    if (!manager)
        manager = std::make_unique<AnalyticsManager>(Token{});
    return *manager;
}

// References obtained from instance() dangle after this, so fetch the manager again instead of
// keeping one.
void AnalyticsManager::dispose()
{
    slot().reset();
}

void AnalyticsManager::addLogger(std::shared_ptr<IAnalyticLogger> logger)
{
    if (logger && std::ranges::find(_loggers, logger) == _loggers.end())
        _loggers.push_back(std::move(logger));
}

void AnalyticsManager::removeLogger(const std::shared_ptr<IAnalyticLogger>& logger)
{
    std::erase(_loggers, logger);
}

void AnalyticsManager::sendAnalytic(const std::shared_ptr<IAnalyticEvent>& event)
{
    if (!event)
        return;
    event->setUser(user);
    // Snapshot: a logger may change the list.
    const auto loggers = _loggers;
    for (const auto& logger : loggers)
        logger->logEvent(event);
}

void AnalyticsManager::sendBatchAnalytic(const AnalyticEventList& events)
{
    for (const auto& event : events)
        if (event)
            event->setUser(user);
    // The copy also keeps a logger alive if it removes itself while it is being called.
    const auto loggers = _loggers;
    for (const auto& logger : loggers)
        logger->batchLogEvents(events);
}

} // namespace tindrel::analytics
