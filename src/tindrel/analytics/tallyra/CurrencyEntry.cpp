/*
 * Turns one currency entry into the map that a record's currency lists hold. Texts are written
 * even when empty; of the ten values only the display name can come out as null, when its optional
 * holds nothing.
 */
#include "tindrel/analytics/tallyra/CurrencyEntry.hpp"

namespace tindrel::analytics::tallyra {

using platform::runtime::Value;

Value CurrencyEntry::toValue() const
{
    return Value::map({{"currencyName", currencyName},
                       {"amount", amount},
                       {"source", source},
                       {"subsource", subsource},
                       {"itemType", itemType},
                       {"itemSubtype", itemSubtype},
                       {"itemName", itemName},
                       {"itemAmount", itemAmount},
                       {"itemCount", itemCount},
                       {"itemDisplayName", itemDisplayName ? Value(*itemDisplayName) : Value()}});
}

} // namespace tindrel::analytics::tallyra
