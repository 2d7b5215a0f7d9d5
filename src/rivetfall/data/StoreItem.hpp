#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tindrel/data/StaticData.hpp"

namespace rivetfall::data {

/// One thing the store sells (a member of "kelvoStore" in data/storeItems.json): lives, a
/// currency pack or, through BotEquipmentData, a piece of equipment. Every key reads with the
/// value an absent key gives; texts that are absent read as none.
class StoreItem : public tindrel::data::StaticData {
public:
    using StaticData::StaticData;

    virtual std::optional<std::string> tab() const;
    std::optional<std::string> locId() const;
    /// -1 when absent.
    std::int32_t cost() const;
    virtual std::int32_t quantity() const;
    std::optional<std::string> productId() const;
    std::optional<std::string> storeButtonLayout() const;
    std::int32_t savings() const;
    std::optional<std::string> currencyType() const;
    bool purchasable() const;
    std::optional<std::string> sellCurrency() const;
    std::int32_t sellPrice() const;
    virtual std::optional<std::string> itemType() const;
    virtual std::optional<std::string> itemName() const;
    /// The revenue reported for a real-money sale; none when the item carries none.
    std::optional<double> revenue() const;
};

} // namespace rivetfall::data
