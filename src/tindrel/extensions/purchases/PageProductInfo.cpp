/*
 * Reads product fields out of the backend's record on demand, keeping no parsed copies. Required
 * texts fall back to the empty string when absent, while the optional symbol keeps absence visible
 * as nullopt.
 */
#include "tindrel/extensions/purchases/PageProductInfo.hpp"

#include "tindrel/extensions/purchases/ProductConstants.hpp"

namespace tindrel::extensions::purchases {

namespace {
// Null is tested first so that a missing field shows as empty text and not as the text form of
// null.
std::string text(const platform::runtime::Value& record, const char* key)
{
    const auto value = record.get(key);
    return value.isNull() ? std::string() : value.toString();
}
} // namespace

std::string PageProductInfo::productId() const
{
    return text(_record, "id");
}
std::string PageProductInfo::platformProductId() const
{
    return text(_record, "platformId");
}
std::string PageProductInfo::name() const
{
    return text(_record, "name");
}
std::string PageProductInfo::description() const
{
    return text(_record, "description");
}
double PageProductInfo::price() const
{
    return _record.get("price").toNumber();
}
std::string PageProductInfo::priceType() const
{
    return ProductConstants::PRICE_TYPE_MONEY;
}

// With the symbol "$" the price text follows it without a space; with no symbol the price stands
// alone.
std::string PageProductInfo::priceString() const
{
    return text(_record, "currencySymbol") + platform::runtime::Value(price()).toString();
}

// Unlike priceString, this tells a missing symbol from an empty one.
std::optional<std::string> PageProductInfo::currencySymbol() const
{
    const auto value = _record.get("currencySymbol");
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace tindrel::extensions::purchases
