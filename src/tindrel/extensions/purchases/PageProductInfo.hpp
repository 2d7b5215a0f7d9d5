#pragma once
#include "platform/runtime/Value.hpp"
#include "tindrel/extensions/purchases/IProductInfo.hpp"

namespace tindrel::extensions::purchases {

/// A product as the game's backend describes it for the purchaser of the hosting page: "id",
/// "platformId", "name", "description", "price" and "currencySymbol". Never unconsumed.
class PageProductInfo : public IProductInfo {
  public:
    explicit PageProductInfo(platform::runtime::Value record) : _record(std::move(record)) {}

    std::string productId() const override;
    std::string platformProductId() const override;
    std::string name() const override;
    std::string description() const override;
    double price() const override;
    /// The currency symbol followed directly by the price.
    std::string priceString() const override;
    std::optional<std::string> currencyCode() const override { return std::nullopt; }
    std::string priceType() const override;
    std::optional<std::string> currencySymbol() const override;
    bool unconsumed() const override { return false; }

  private:
    platform::runtime::Value _record;
};

} // namespace tindrel::extensions::purchases
