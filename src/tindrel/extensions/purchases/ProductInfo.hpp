#pragma once
#include "platform/runtime/Value.hpp"
#include "tindrel/extensions/purchases/IProductInfo.hpp"

namespace tindrel::extensions::purchases {

/// A product as the device store's billing describes it: "sku", "title", "description",
/// "price" in millionths of the currency unit, "priceString", "currencyCode", "unconsumed".
class ProductInfo : public IProductInfo {
  public:
    explicit ProductInfo(platform::runtime::Value record) : _record(std::move(record)) {}

    std::string productId() const override;
    std::string platformProductId() const override { return productId(); }
    std::string name() const override;
    std::string description() const override;
    double price() const override;
    std::string priceString() const override;
    std::optional<std::string> currencyCode() const override;
    std::string priceType() const override;
    std::optional<std::string> currencySymbol() const override { return std::nullopt; }
    bool unconsumed() const override;

    const platform::runtime::Value& record() const { return _record; }

  private:
    platform::runtime::Value _record;
};

} // namespace tindrel::extensions::purchases
