/*
 * Builds the "action" record: the constructor turns an absent name or source into "", and
 * addEventData sets both after the base class has written the shared keys.
 */
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"

namespace tindrel::analytics::tallyra {

TallyraActionEvent::TallyraActionEvent(OptionalText name, OptionalText source)
    : TallyraEvent("action"), _name(text(name)), _source(text(source))
{
}

void TallyraActionEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    data.set("name", _name);
    data.set("source", _source);
}

} // namespace tindrel::analytics::tallyra
