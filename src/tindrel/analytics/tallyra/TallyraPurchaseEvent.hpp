/*
 * Declares the purchase event, whose payment values are fixed at construction while its item
 * values can be replaced as a group later.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "purchase": a real-money purchase with its price, revenue and transaction.
class TallyraPurchaseEvent : public TallyraEvent {
public:
    // With the item arguments left out, the event stands for a count of 1 and an amount of 0. The
    // display name defaults to absent rather than empty, because only an absent one is replaced by
    // the item name.
    TallyraPurchaseEvent(OptionalText currencyCode, double cost, double revenue, OptionalText transactionId,
                         OptionalText itemType = "", OptionalText itemSubtype = "", OptionalText itemName = "",
                         std::int32_t itemAmount = 0, std::int32_t itemCount = 1,
                         OptionalText itemDisplayName = std::nullopt);

    /// Replaces the six item values, by the constructor's rules.
    void setPurchasedItem(OptionalText itemType, OptionalText itemSubtype, OptionalText itemName,
                          std::int32_t itemAmount, std::int32_t itemCount, OptionalText itemDisplayName);

protected:
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _currencyCode;
    double _cost;
    double _revenue;
    std::string _transactionId;
    std::string _itemType;
    std::string _itemSubtype;
    std::string _itemName;
    std::int32_t _itemAmount = 0;
    std::int32_t _itemCount = 1;
    std::string _itemDisplayName;
};

} // namespace tindrel::analytics::tallyra
