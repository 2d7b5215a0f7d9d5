#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/extensions/ExtensionContext.hpp"
#include "tindrel/extensions/purchases/INativePurchaser.hpp"

namespace tindrel::extensions::purchases {

/// The purchaser of the device store's billing, over the purchases extension. It loads products
/// ("loadProductInfo", then "getProductInfo" once the "inventory" status is "ready"), buys them
/// ("purchaseProduct") and consumes every product that is not a one-time product
/// ("consumeProduct") before the purchase counts as done; a purchase whose status is "cancelled"
/// fails with PURCHASE_USER_CANCELED, every other failure with PURCHASE_VERIFICATION_FAILED. One purchase or
/// consumption is under way at a time: a status record that names another product than the one under way is a failure
/// of the one under way, and a status with nothing under way is dropped. Without the extension it is not available and
/// every load fails and every purchase is refused at once.
class NativePurchaser : public INativePurchaser {
  public:
    static inline const std::string EXTENSION_ID = "com.quorvane.tindrel.ane.purchases";
    /// The purchase status by which the extension reports that the player cancelled.
    static inline const std::string CANCELLED_STATUS = "cancelled";

    /// setupData holds "oneTimePurchaseSkus" (a list of texts) and "publicKey"; without the
    /// list the construction fails.
    explicit NativePurchaser(const platform::runtime::Value& setupData);
    /// Over a context made already (none: not available).
    NativePurchaser(const platform::runtime::Value& setupData, std::shared_ptr<ExtensionContext> context);
    ~NativePurchaser() override;
    NativePurchaser(const NativePurchaser&) = delete;
    NativePurchaser& operator=(const NativePurchaser&) = delete;

    bool isAvailable() const override { return _context != nullptr; }
    /// The device store needs no server delegate.
    void setProductRequestDelegate(std::shared_ptr<IProductRequestDelegate>) override {}
    void loadProductInfo(const std::vector<std::string>& productIds) override;
    void purchase(const ProductPtr& product, std::int32_t purchaseId, std::int32_t quantity) override;
    void redeemGiftCard(const ProductPtr&, std::int32_t) override {}
    void restorePurchases() override {}
    /// Only a product whose unconsumed flag is set is consumed; any other changes nothing.
    void consume(const ProductPtr& product) override;

    bool isOneTimePurchase(const std::string& productId) const;

  private:
    void onStatus(const StatusEvent& event);
    void onInventory(const std::string& level);
    void onPurchaseStatus(const std::string& level, bool consumeResult);

    std::shared_ptr<ExtensionContext> _context;
    std::vector<std::string> _oneTimeSkus;
    std::vector<std::string> _loading;
    ProductPtr _current;
};

} // namespace tindrel::extensions::purchases
