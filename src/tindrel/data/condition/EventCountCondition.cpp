/*
 * Turns a counted event into a condition: each event raises the count in the progress record, and
 * the test and status text compare that count with the wanted number.
 */
#include "tindrel/data/condition/EventCountCondition.hpp"

#include <algorithm>

namespace tindrel::data::condition {

using platform::runtime::Value;

EventCountCondition::EventCountCondition(Value params) : EventCondition(params)
{
    // The default goes into the params record itself, so wanted() needs no fallback.
    if (_data.isMap() && !_data.has("count"))
        _data.set("count", 1);
}

std::shared_ptr<ConditionInfo> EventCountCondition::createInfo()
{
    return std::make_shared<EventCountConditionInfo>();
}

EventCountConditionInfo& EventCountCondition::info()
{
    // The cast holds because createInfo makes exactly this type; an override must return it or a
    // subclass.
    return static_cast<EventCountConditionInfo&>(*conditionInfo());
}

double EventCountCondition::wanted() const
{
    return _data.get("count").toNumber();
}

bool EventCountCondition::isSatisfied()
{
    return info().count() >= wanted();
}

std::string EventCountCondition::status()
{
    const double want = wanted();
    return Value(std::min(static_cast<double>(info().count()), want)).toString() + "/" + Value(want).toString();
}

void EventCountCondition::onEvent(platform::display::Event& event)
{
    // Count first: the owner's callback may test the condition at once and must see this event
    // included.
    info().onEvent(&event);
    EventCondition::onEvent(event);
}

} // namespace tindrel::data::condition
