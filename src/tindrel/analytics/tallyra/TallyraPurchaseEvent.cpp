/*
 * Collects the values of one purchase as plain strings and numbers and writes them into the
 * event's record on request. The constructor stores the payment values itself and passes the six
 * item values to setPurchasedItem, so later calls to that method follow the same rules.
 * addEventData then adds both groups to what the base event has written.
 */
#include "tindrel/analytics/tallyra/TallyraPurchaseEvent.hpp"

namespace tindrel::analytics::tallyra {

TallyraPurchaseEvent::TallyraPurchaseEvent(OptionalText currencyCode, double cost, double revenue,
                                           OptionalText transactionId, OptionalText itemType, OptionalText itemSubtype,
                                           OptionalText itemName, std::int32_t itemAmount, std::int32_t itemCount,
                                           OptionalText itemDisplayName)
    : TallyraEvent("purchase"), _currencyCode(text(currencyCode)), _cost(cost), _revenue(revenue),
      _transactionId(text(transactionId))
{
    setPurchasedItem(std::move(itemType), std::move(itemSubtype), std::move(itemName), itemAmount, itemCount,
                     std::move(itemDisplayName));
}

void TallyraPurchaseEvent::setPurchasedItem(OptionalText itemType, OptionalText itemSubtype, OptionalText itemName,
                                            std::int32_t itemAmount, std::int32_t itemCount,
                                            OptionalText itemDisplayName)
{
    _itemType = text(itemType);
    _itemSubtype = text(itemSubtype);
    _itemName = text(itemName);
    _itemAmount = itemAmount;
    _itemCount = itemCount;
    // Falls back to the item name only when no display name was given: with item name "gem", an
    // absent one becomes "gem". It reads _itemName, so it must follow that assignment.
    _itemDisplayName = itemDisplayName ? *itemDisplayName : _itemName;
}

void TallyraPurchaseEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    data.set("itemType", _itemType);
    data.set("itemSubtype", _itemSubtype);
    data.set("itemName", _itemName);
    data.set("itemAmount", _itemAmount);
    data.set("itemCount", _itemCount);
    data.set("itemDisplayName", _itemDisplayName);
    // The record's key differs from the member's name here: _currencyCode goes out as "currency".
    data.set("currency", _currencyCode);
    data.set("cost", _cost);
    data.set("revenue", _revenue);
    data.set("transactionId", _transactionId);
}

} // namespace tindrel::analytics::tallyra
