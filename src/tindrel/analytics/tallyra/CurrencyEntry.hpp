#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::analytics::tallyra {

/// One member of a record's "currencyIn" or "currencyOut" list: a currency that changed hands
/// and what for. The display name is the item name as passed when none is given, so with no
/// item name either it is written as null.
struct CurrencyEntry {
    std::string currencyName;
    std::int32_t amount = 0;
    std::string source;
    std::string subsource;
    std::string itemType;
    std::string itemSubtype;
    std::string itemName;
    std::int32_t itemAmount = 0;
    std::int32_t itemCount = 1;
    std::optional<std::string> itemDisplayName;

    /// The ten members in their order.
    platform::runtime::Value toValue() const;
};

} // namespace tindrel::analytics::tallyra
