#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/extensions/purchases/INativePurchaser.hpp"

namespace tindrel::extensions::purchases {

/// The purchaser of a build that runs in a web page and has no billing extension: it opens the
/// social platform's pay dialog through the page ("openPayDialog" with the dialog's record and
/// the entry point that takes the answer) and has every payment claimed at the game's backend
/// through the server delegate. Without a page (as on the desktop) it is not available: every
/// load fails and every purchase is refused with code 0 at once.
class PagePurchaser : public INativePurchaser {
  public:
    static inline const std::string PAY_DIALOG_FUNCTION = "openPayDialog";
    static inline const std::string ON_PURCHASE_COMPLETE = "onPurchaseComplete";
    static inline const std::string ON_REDEEM_COMPLETE = "onRedeemComplete";

    PagePurchaser();
    ~PagePurchaser() override;
    PagePurchaser(const PagePurchaser&) = delete;
    PagePurchaser& operator=(const PagePurchaser&) = delete;

    bool isAvailable() const override;
    void setProductRequestDelegate(std::shared_ptr<IProductRequestDelegate> delegate) override
    {
        _delegate = std::move(delegate);
    }
    void loadProductInfo(const std::vector<std::string>& productIds) override;
    void purchase(const ProductPtr& product, std::int32_t purchaseId, std::int32_t quantity) override;
    void redeemGiftCard(const ProductPtr& product, std::int32_t purchaseId) override;
    void restorePurchases() override {}
    /// Throws: a page purchase is claimed, never consumed.
    void consume(const ProductPtr& product) override;

  private:
    struct UnderWay {
        std::int32_t purchaseId = -1;
        ProductPtr product;
        std::int32_t quantity = 0;
        std::string transactionId;
    };

    void openDialog(const std::string& action, const std::string& entryPoint);
    void onPurchaseComplete(const platform::runtime::Value& response);
    void onRedeemComplete(const platform::runtime::Value& response);
    void claim(const std::string& transactionId);
    void failAndReset(std::int32_t code);

    std::shared_ptr<IProductRequestDelegate> _delegate;
    UnderWay _underWay;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tindrel::extensions::purchases
