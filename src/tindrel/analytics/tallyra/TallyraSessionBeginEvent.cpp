/*
 * Restarts the session clock as a side effect of building the record, cutting the clock reading to
 * whole seconds (5999 becomes 5). TallyraSessionEndEvent measures its duration from that value.
 */
#include "tindrel/analytics/tallyra/TallyraSessionBeginEvent.hpp"

#include "platform/runtime/EpochClock.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"

namespace tindrel::analytics::tallyra {

TallyraSessionBeginEvent::TallyraSessionBeginEvent() : TallyraEvent("sessionBegin")
{
    statusUpdate = true;
}

void TallyraSessionBeginEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    AnalyticsManager::instance().sessionStartTime = platform::runtime::EpochClock::now() / 1000;
}

} // namespace tindrel::analytics::tallyra
