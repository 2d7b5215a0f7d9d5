#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"

namespace tindrel::extensions::purchases {

/// One product the store sells, read from the record it was made from at every access. An engine
/// object, so that event data can carry it.
class IProductInfo : public platform::runtime::Object {
  public:
    virtual ~IProductInfo() = default;
    virtual std::string productId() const = 0;
    virtual std::string platformProductId() const = 0;
    virtual std::string name() const = 0;
    virtual std::string description() const = 0;
    virtual double price() const = 0;
    virtual std::string priceString() const = 0;
    /// None where the record has no currency code.
    virtual std::optional<std::string> currencyCode() const = 0;
    virtual std::string priceType() const = 0;
    /// None where the record has no currency symbol.
    virtual std::optional<std::string> currencySymbol() const = 0;
    /// The player bought the product and it was never consumed.
    virtual bool unconsumed() const = 0;
};

using ProductPtr = std::shared_ptr<IProductInfo>;
using ProductList = std::vector<ProductPtr>;

} // namespace tindrel::extensions::purchases
