#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace tindrel::extensions::purchases {

/// The game's backend as a purchaser asks it: product records, and the claim of a payment.
class IProductRequestDelegate {
  public:
    /// success, then the list of product objects or null for none.
    using ProductInfoAnswer = std::function<void(bool success, const platform::runtime::Value& products)>;
    /// Whether the backend accepted the claim.
    using ClaimAnswer = std::function<void(bool accepted)>;

    virtual ~IProductRequestDelegate() = default;
    virtual void requestProductInfo(const std::vector<std::string>& productIds, ProductInfoAnswer answer) = 0;
    virtual void verifyPurchaseWithServer(const std::string& transactionId, const std::string& productId,
                                          ClaimAnswer answer) = 0;
};

} // namespace tindrel::extensions::purchases
