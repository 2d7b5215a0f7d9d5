/*
 * Reads product properties from the stored billing record at each call, so nothing is cached or
 * checked at construction. The text members share one helper that turns a missing key into an
 * empty string.
 */
#include "tindrel/extensions/purchases/ProductInfo.hpp"

#include "tindrel/extensions/purchases/ProductConstants.hpp"

namespace tindrel::extensions::purchases {

namespace {
constexpr double MICROS_PER_UNIT = 1000000.0;

std::string text(const platform::runtime::Value& record, const char* key)
{
    const auto value = record.get(key);
    return value.isNull() ? std::string() : value.toString();
}
} // namespace

std::string ProductInfo::productId() const
{
    return text(_record, "sku");
}
std::string ProductInfo::name() const
{
    return text(_record, "title");
}
std::string ProductInfo::description() const
{
    return text(_record, "description");
}
double ProductInfo::price() const
{
    // A record price of 4990000 gives 4990000 / 1000000 = 4.99.
    return _record.get("price").toNumber() / MICROS_PER_UNIT;
}
std::string ProductInfo::priceString() const
{
    return text(_record, "priceString");
}
std::string ProductInfo::priceType() const
{
    return ProductConstants::PRICE_TYPE_MONEY;
}
bool ProductInfo::unconsumed() const
{
    return _record.get("unconsumed").toBool();
}

std::optional<std::string> ProductInfo::currencyCode() const
{
    const auto value = _record.get("currencyCode");
    // Unlike the text members, a missing currency code stays distinguishable from an empty one.
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace tindrel::extensions::purchases
