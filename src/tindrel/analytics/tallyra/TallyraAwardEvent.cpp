/*
 * Builds the "award" record from values fixed at construction, setting them after the base class
 * has written the shared keys.
 */
#include "tindrel/analytics/tallyra/TallyraAwardEvent.hpp"

namespace tindrel::analytics::tallyra {

// Absent texts become "" here. The display name does not fall back to the item name as it does in
// a currency entry: with "sword" as item name and no display name, "itemDisplayName" is written as
// "".
TallyraAwardEvent::TallyraAwardEvent(OptionalText itemType, OptionalText itemSubtype, OptionalText itemName,
                                     OptionalText itemDisplayName, std::int32_t itemAmount, std::int32_t itemCount,
                                     OptionalText source, OptionalText subsource)
    : TallyraEvent("award"), _itemType(text(itemType)), _itemSubtype(text(itemSubtype)), _itemName(text(itemName)),
      _itemDisplayName(text(itemDisplayName)), _itemAmount(itemAmount), _itemCount(itemCount), _source(text(source)),
      _subsource(text(subsource))
{
}

void TallyraAwardEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    data.set("itemType", _itemType);
    data.set("itemSubtype", _itemSubtype);
    data.set("itemName", _itemName);
    data.set("itemDisplayName", _itemDisplayName);
    data.set("itemAmount", _itemAmount);
    data.set("itemCount", _itemCount);
    data.set("source", _source);
    data.set("subsource", _subsource);
}

} // namespace tindrel::analytics::tallyra
