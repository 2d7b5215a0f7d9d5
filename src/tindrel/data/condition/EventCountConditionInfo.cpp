/*
 * Keeps the number of events seen and moves it to and from its saved form.
 */
#include "tindrel/data/condition/EventCountConditionInfo.hpp"

namespace tindrel::data::condition {

using platform::runtime::Value;

Value EventCountConditionInfo::serialize() const
{
    Value saved = ConditionInfo::serialize();
    // The base form is null, which has no members, so a map is started before the count is set.
    if (saved.isNull())
        saved = Value::map();
    saved.set("count", _count);
    return saved;
}

void EventCountConditionInfo::deserialize(const Value& saved)
{
    if (saved.isNull())
        return;
    _count = static_cast<std::int32_t>(saved.get("count").toInt());
}

void EventCountConditionInfo::onEvent(const platform::display::Event*)
{
    ++_count;
}

} // namespace tindrel::data::condition
