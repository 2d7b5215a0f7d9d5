/*
 * Carries one purchase result to listeners, both through typed getters and through a small data
 * record built from the same constructor arguments. The transaction id and the quantity are left
 * out of the record and are reachable through the getters alone. The members are set at
 * construction and have no setters.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/extensions/purchases/IProductInfo.hpp"

namespace tindrel::purchases {

/// The result of one purchase, sent on the purchase manager. Its data record repeats the
/// purchase id, the product id and the code for listeners that read the record.
class PurchaseEvent : public platform::display::Event {
  public:
    static inline const std::string PURCHASE_SUCCESS = "PURCHASE_SUCCESS";
    static inline const std::string PURCHASE_PENDING = "PURCHASE_PENDING";
    static inline const std::string PURCHASE_FAILED = "PURCHASE_FAILED";

    // The base event is initialised before the members, so the record reads the product id before
    // productInfo is moved away. A null product gives an empty productId in the record.
    PurchaseEvent(const std::string& type, std::int32_t purchaseId, extensions::purchases::ProductPtr productInfo,
                  std::int32_t errorCode = 0, std::optional<std::string> transactionId = std::nullopt,
                  std::int32_t quantity = 1)
        : Event(type, false,
                platform::runtime::Value::map({{"purchaseId", purchaseId},
                                               {"productId", productInfo ? productInfo->productId() : ""},
                                               {"errorCode", errorCode}})),
          _purchaseId(purchaseId), _productInfo(std::move(productInfo)), _errorCode(errorCode),
          _transactionId(std::move(transactionId)), _quantity(quantity)
    {
    }

    std::int32_t purchaseId() const { return _purchaseId; }
    const extensions::purchases::ProductPtr& productInfo() const { return _productInfo; }
    std::int32_t errorCode() const { return _errorCode; }
    // Absent unless the sender gives one, which keeps "no transaction" apart from an empty id.
    const std::optional<std::string>& transactionId() const { return _transactionId; }
    std::int32_t quantity() const { return _quantity; }

  private:
    std::int32_t _purchaseId;
    extensions::purchases::ProductPtr _productInfo;
    std::int32_t _errorCode;
    std::optional<std::string> _transactionId;
    std::int32_t _quantity;
};

} // namespace tindrel::purchases
