/*
 * Builds the part of a record that the event kinds share and collects the currencies it lists.
 * Reading eventData passes an empty map through the virtual addEventData, where a kind first calls
 * this base version and then sets its own keys. Both currency adders go through makeEntry, so
 * incoming and outgoing entries treat absent texts alike.
 */
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

#include "tindrel/analytics/IAnalyticsUser.hpp"

namespace tindrel::analytics::tallyra {

using platform::runtime::Value;

TallyraEvent::TallyraEvent(std::string eventName) : _eventName(std::move(eventName)) {}

Value TallyraEvent::eventData()
{
    // A new map for each call, so keys that a caller adds, as TallyraLogger does, are not carried
    // into the next read.
    Value data = Value::map();
    addEventData(data);
    return data;
}

void TallyraEvent::addEventData(const Value& data)
{
    data.set("event", _eventName);
    // An event sent before the game has set its user (an error during start-up) carries null.
    data.set("user", _user ? _user->userStats() : Value());
    data.set("statsUpdate", statusUpdate);
    // Entries keep the order in which they were added and are not merged: two gains of 5 in the
    // same currency give two entries of 5.
    auto listOf = [](const std::vector<CurrencyEntry>& entries) {
        Value list = Value::list();
        for (const auto& entry : entries)
            list.push(entry.toValue());
        return list;
    };
    if (!_currencyIn.empty())
        data.set("currencyIn", listOf(_currencyIn));
    if (!_currencyOut.empty())
        data.set("currencyOut", listOf(_currencyOut));
}

CurrencyEntry TallyraEvent::makeEntry(OptionalText currencyName, std::int32_t amount, OptionalText source,
                                      OptionalText subsource, OptionalText itemType, OptionalText itemSubtype,
                                      OptionalText itemName, std::int32_t itemAmount, std::int32_t itemCount,
                                      OptionalText displayName)
{
    CurrencyEntry entry;
    entry.currencyName = text(currencyName);
    entry.amount = amount;
    entry.source = text(source);
    entry.subsource = text(subsource);
    entry.itemType = text(itemType);
    entry.itemSubtype = text(itemSubtype);
    entry.itemName = text(itemName);
    entry.itemAmount = itemAmount;
    entry.itemCount = itemCount;
    // The item name is kept as an optional here, so absent and empty differ: "sword" without a
    // display name gives "sword", the adders' default "" gives "", and std::nullopt for both gives
    // null.
    entry.itemDisplayName = displayName ? displayName : itemName;
    return entry;
}

void TallyraEvent::addCurrencyIn(OptionalText currencyName, std::int32_t amount, OptionalText source,
                                 OptionalText subsource, OptionalText itemType, OptionalText itemSubtype,
                                 OptionalText itemName, std::int32_t itemAmount, std::int32_t itemCount,
                                 OptionalText displayName)
{
    _currencyIn.push_back(makeEntry(std::move(currencyName), amount, std::move(source), std::move(subsource),
                                    std::move(itemType), std::move(itemSubtype), std::move(itemName), itemAmount,
                                    itemCount, std::move(displayName)));
}

// The amount is stored as passed, so the direction shows only in which list holds the entry: 30
// spent is 30 in "currencyOut", not -30.
void TallyraEvent::addCurrencyOut(OptionalText currencyName, std::int32_t amount, OptionalText source,
                                  OptionalText subsource, OptionalText itemType, OptionalText itemSubtype,
                                  OptionalText itemName, std::int32_t itemAmount, std::int32_t itemCount,
                                  OptionalText displayName)
{
    _currencyOut.push_back(makeEntry(std::move(currencyName), amount, std::move(source), std::move(subsource),
                                     std::move(itemType), std::move(itemSubtype), std::move(itemName), itemAmount,
                                     itemCount, std::move(displayName)));
}

} // namespace tindrel::analytics::tallyra
