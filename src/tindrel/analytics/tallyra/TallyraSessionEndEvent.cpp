/*
 * Adds the session's duration and the three texts given at construction to the record. The
 * duration is worked out when the record is built, not when the event is created.
 */
#include "tindrel/analytics/tallyra/TallyraSessionEndEvent.hpp"

#include "platform/runtime/EpochClock.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"

namespace tindrel::analytics::tallyra {

TallyraSessionEndEvent::TallyraSessionEndEvent(OptionalText callStack, OptionalText exception, OptionalText reason)
    : TallyraEvent("sessionEnd"), _callStack(text(callStack)), _exception(text(exception)), _reason(text(reason))
{
}

void TallyraSessionEndEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    const std::int64_t start = AnalyticsManager::instance().sessionStartTime;
    // A start of -1 means no session has begun and is passed on as the duration. Otherwise, a
    // start of 100 and a clock reading of 160500 give 160 - 100 = 60.
    const std::int64_t duration = start == -1 ? -1 : platform::runtime::EpochClock::now() / 1000 - start;
    data.set("duration", duration);
    data.set("callStack", _callStack);
    data.set("exception", _exception);
    data.set("reason", _reason);
}

} // namespace tindrel::analytics::tallyra
