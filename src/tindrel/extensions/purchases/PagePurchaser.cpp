/*
 * Sells products through the pay dialog of the hosting page, with the game's backend confirming
 * each payment. A purchase or gift card is stored in _underWay and a dialog is opened; the page
 * answers at an entry point, and a completed payment is claimed at the backend before success is
 * reported. An _underWay without a product means that nothing is awaited, so late answers are
 * ignored. Loading and claiming both need the delegate to be set beforehand.
 */
#include "tindrel/extensions/purchases/PagePurchaser.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/extensions/PageBridge.hpp"
#include "tindrel/extensions/purchases/PageProductInfo.hpp"
#include "tindrel/extensions/purchases/ProductConstants.hpp"

namespace tindrel::extensions::purchases {

using platform::runtime::Value;
using platform::runtime::ValueList;

namespace {
// Used for refusals and malformed page answers, where there is no specific result code to give.
constexpr std::int32_t NO_CODE = 0;

// The page may answer without arguments; the null value then fails the map check of the handlers.
Value firstOf(const ValueList& args)
{
    return args.empty() ? Value() : args.front();
}
} // namespace

PagePurchaser::PagePurchaser()
{
    auto& page = PageBridge::instance();
    if (!page.isAvailable())
        return;
    // The callbacks stay registered after this object is gone, since the destructor does not
    // remove them. The weak token expires with the purchaser and keeps them from touching it.
    const std::weak_ptr<bool> alive = _alive;
    page.addCallback(ON_PURCHASE_COMPLETE, [this, alive](const ValueList& args) {
        if (!alive.expired())
            onPurchaseComplete(firstOf(args));
    });
    page.addCallback(ON_REDEEM_COMPLETE, [this, alive](const ValueList& args) {
        if (!alive.expired())
            onRedeemComplete(firstOf(args));
    });
}

PagePurchaser::~PagePurchaser() = default;

bool PagePurchaser::isAvailable() const
{
    return PageBridge::instance().isAvailable();
}

void PagePurchaser::loadProductInfo(const std::vector<std::string>& productIds)
{
    if (!isAvailable() || !_delegate) {
        reportLoadFailed();
        return;
    }
    const std::weak_ptr<bool> alive = _alive;
    // The answer may come after the purchaser is destroyed, hence the same token check before any
    // member is used.
    _delegate->requestProductInfo(productIds, [this, alive](bool success, const Value& products) {
        if (alive.expired())
            return;
        if (success && products.isList()) {
            ProductList loaded;
            // Entries that are not records are left out; an empty list still counts as loaded.
            for (const auto& record : products.asList())
                if (record.isMap())
                    loaded.push_back(std::make_shared<PageProductInfo>(record));
            reportLoaded(loaded);
        } else if (!success && !products.isList()) {
            reportLoadFailed();
        }
    });
}

void PagePurchaser::purchase(const ProductPtr& product, std::int32_t purchaseId, std::int32_t quantity)
{
    if (!isAvailable() || !product) {
        reportFailed(purchaseId, product, NO_CODE);
        return;
    }
    _underWay = {purchaseId, product, quantity, ""};
    openDialog("purchaseitem", ON_PURCHASE_COMPLETE);
}

void PagePurchaser::redeemGiftCard(const ProductPtr& product, std::int32_t purchaseId)
{
    if (!isAvailable() || !product) {
        reportFailed(purchaseId, product, NO_CODE);
        return;
    }
    // The quantity starts at 0 because only the page's answer tells how many the card gives.
    _underWay = {purchaseId, product, 0, ""};
    openDialog("redeem", ON_REDEEM_COMPLETE);
}

void PagePurchaser::consume(const ProductPtr&)
{
    throw platform::runtime::Error("Consume not supported on Desktop.");
}

// A purchase dialog names the product and quantity, while a redeem dialog sends just the method
// and action. The entry point's name goes along so that the answer reaches the right handler.
void PagePurchaser::openDialog(const std::string& action, const std::string& entryPoint)
{
    auto dialog = Value::map({{"method", "pay"}, {"action", action}});
    if (action == "purchaseitem") {
        dialog.set("product", _underWay.product->platformProductId());
        dialog.set("quantity", _underWay.quantity);
    }
    PageBridge::instance().call(PAY_DIALOG_FUNCTION, {dialog, entryPoint});
}

// A completed payment goes on to the claim, whereas an initiated one ends here as pending and is
// not claimed.
void PagePurchaser::onPurchaseComplete(const Value& response)
{
    if (!_underWay.product)
        return;
    if (!response.isMap() || !response.has("payment_id") || !response.has("status")) {
        failAndReset(NO_CODE);
        return;
    }
    const auto status = response.get("status").toString();
    if (status == "completed") {
        claim(response.get("payment_id").toString());
    } else if (status == "initiated") {
        // Copied and cleared before reporting, so a callback may start another purchase at once.
        const auto underWay = _underWay;
        _underWay = {};
        reportPending(underWay.purchaseId, underWay.product);
    }
}

void PagePurchaser::onRedeemComplete(const Value& response)
{
    if (!_underWay.product)
        return;
    if (!response.isMap() || !response.has("payment_id") || !response.has("status") || !response.has("quantity")) {
        failAndReset(NO_CODE);
        return;
    }
    if (response.get("status").toString() == "completed") {
        // Must be set before the claim, which copies _underWay for the final report.
        _underWay.quantity = static_cast<std::int32_t>(response.get("quantity").toInt());
        claim(response.get("payment_id").toString());
    }
}

// Asks the backend to accept the payment; without a delegate nobody can confirm it, so it fails.
void PagePurchaser::claim(const std::string& transactionId)
{
    _underWay.transactionId = transactionId;
    if (!_delegate) {
        failAndReset(ProductConstants::PURCHASE_VERIFICATION_FAILED);
        return;
    }
    const std::weak_ptr<bool> alive = _alive;
    // The answer works from this copy, because _underWay may hold another purchase by then.
    const auto underWay = _underWay;
    _delegate->verifyPurchaseWithServer(
        transactionId, underWay.product->productId(), [this, alive, underWay](bool accepted) {
            if (alive.expired())
                return;
            // Clears only its own entry. If purchase 7 is being claimed when purchase 8 starts,
            // the answer for 7 finds id 8, leaves it in place and still reports 7 from the copy.
            if (_underWay.purchaseId == underWay.purchaseId)
                _underWay = {};
            if (accepted)
                reportSuccess(underWay.purchaseId, underWay.product, ProductConstants::PURCHASE_NO_ERROR,
                              underWay.transactionId, underWay.quantity);
            else
                reportFailed(underWay.purchaseId, underWay.product, ProductConstants::PURCHASE_VERIFICATION_FAILED);
        });
}

// Resets before reporting for the same reason as the pending case: the callback may begin a new
// purchase.
void PagePurchaser::failAndReset(std::int32_t code)
{
    const auto underWay = _underWay;
    _underWay = {};
    reportFailed(underWay.purchaseId, underWay.product, code);
}

} // namespace tindrel::extensions::purchases
