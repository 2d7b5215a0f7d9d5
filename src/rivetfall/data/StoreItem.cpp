/*
 * Gives typed access to a store record, reading it afresh on each call and keeping no copies of
 * its own. Tab, quantity, item type and item name are virtual, so a derived item can supply them
 * from elsewhere, while the other getters stay tied to the record's keys.
 */
#include "rivetfall/data/StoreItem.hpp"

#include "rivetfall/data/DataValues.hpp"

namespace rivetfall::data {

std::optional<std::string> StoreItem::tab() const { return DataValues::text(data().get("tab")); }
std::optional<std::string> StoreItem::locId() const { return DataValues::text(data().get("locId")); }
// The fallback of -1 keeps a missing cost apart from a cost of 0.
std::int32_t StoreItem::cost() const { return DataValues::wholeNumber(data().get("cost"), -1); }
std::int32_t StoreItem::quantity() const { return DataValues::wholeNumber(data().get("quantity")); }
std::optional<std::string> StoreItem::productId() const { return DataValues::text(data().get("productId")); }
std::optional<std::string> StoreItem::storeButtonLayout() const
{
    return DataValues::text(data().get("storeButtonLayout"));
}
std::int32_t StoreItem::savings() const { return DataValues::wholeNumber(data().get("savings")); }
std::optional<std::string> StoreItem::currencyType() const { return DataValues::text(data().get("currencyType")); }
bool StoreItem::purchasable() const { return DataValues::flag(data().get("purchasable")); }
std::optional<std::string> StoreItem::sellCurrency() const { return DataValues::text(data().get("sellCurrency")); }
std::int32_t StoreItem::sellPrice() const { return DataValues::wholeNumber(data().get("sellPrice")); }
std::optional<std::string> StoreItem::itemType() const { return DataValues::text(data().get("itemType")); }
std::optional<std::string> StoreItem::itemName() const { return DataValues::text(data().get("itemName")); }

// A value that is not a number counts as no revenue, so a caller can tell it from a reported 0.
std::optional<double> StoreItem::revenue() const
{
    const auto v = data().get("revenue");
    if (!v.isNumber())
        return std::nullopt;
    return v.asNumber();
}

} // namespace rivetfall::data
