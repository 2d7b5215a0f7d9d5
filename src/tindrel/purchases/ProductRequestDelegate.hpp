#pragma once
#include <string>
#include <vector>

#include "tindrel/extensions/purchases/IProductRequestDelegate.hpp"

namespace tindrel::purchases {

/// The server delegate: signed form posts to the game's backend, at the backend base URL, the
/// call's path and the backend version, signed with the backend secret of the platform record.
/// Each request is answered on its own, whatever else is under way. With an empty secret
/// nothing is sent: the error is logged and the request answered as refused.
class ProductRequestDelegate : public extensions::purchases::IProductRequestDelegate {
  public:
    static inline const std::string QUALIFIED_NAME = "com.quorvane.tindrel.purchases.ProductRequestDelegate";
    static inline const std::string NO_SECRET_ERROR =
        "The purchase backend's secret is empty: its requests cannot be signed, and none is sent.";

    /// Posts "productIds" (as JSON text), "platformID" and "accessToken"; answers (true,
    /// "products" or null) when the reply's "success" is 1, true or "1", else (false, null).
    void requestProductInfo(const std::vector<std::string>& productIds, ProductInfoAnswer answer) override;
    /// Posts "paymentId", "productId" and "platformID"; answers true only when the reply has a
    /// "product" whose "success" is true, 1 or "1".
    void verifyPurchaseWithServer(const std::string& transactionId, const std::string& productId,
                                  ClaimAnswer answer) override;

    /// Whether a reply member says yes: true, the number 1 or the text "1".
    static bool isYes(const platform::runtime::Value& value);
};

} // namespace tindrel::purchases
