/*
 * Defines the contract between the game and a purchaser, and keeps the callbacks through which
 * results come back. The user sets the callbacks first and then starts a load or purchase; the
 * implementation answers through the protected report methods, which forward to the matching
 * callback. A report can arrive inside the starting call, as when a purchaser refuses at once, or
 * later from a store status.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tindrel/extensions/purchases/IProductInfo.hpp"
#include "tindrel/extensions/purchases/IProductRequestDelegate.hpp"

namespace tindrel::extensions::purchases {

/// The purchaser: what loads product records from the store and buys and consumes them. Every
/// result reaches its user through the callbacks; a callback left empty is skipped.
class INativePurchaser {
  public:
    using LoadedCallback = std::function<void(const ProductList& products)>;
    using LoadFailedCallback = std::function<void()>;
    using SuccessCallback =
        std::function<void(std::int32_t purchaseId, const ProductPtr& product, std::int32_t resultCode,
                           const std::string& transactionId, std::int32_t quantity)>;
    using PendingCallback = std::function<void(std::int32_t purchaseId, const ProductPtr& product)>;
    using FailedCallback =
        std::function<void(std::int32_t purchaseId, const ProductPtr& product, std::int32_t resultCode)>;
    using RestoredCallback = std::function<void()>;

    virtual ~INativePurchaser() = default;

    virtual bool isAvailable() const = 0;
    // An implementation that asks no backend may ignore the delegate.
    virtual void setProductRequestDelegate(std::shared_ptr<IProductRequestDelegate> delegate) = 0;
    // Each setter replaces the callback held before; passing an empty one turns that report off.
    void setProductsLoadedCallback(LoadedCallback callback) { _loaded = std::move(callback); }
    void setProductsLoadFailedCallback(LoadFailedCallback callback) { _loadFailed = std::move(callback); }
    void setPurchaseSuccessCallback(SuccessCallback callback) { _success = std::move(callback); }
    void setPurchasePendingCallback(PendingCallback callback) { _pending = std::move(callback); }
    void setPurchaseFailedCallback(FailedCallback callback) { _failed = std::move(callback); }
    void setPurchasesRestoredSuccessCallback(RestoredCallback callback) { _restoredSuccess = std::move(callback); }
    void setPurchasesRestoredFailedCallback(RestoredCallback callback) { _restoredFailed = std::move(callback); }

    virtual void loadProductInfo(const std::vector<std::string>& productIds) = 0;
    // The purchaseId is the caller's own number for this purchase, used to match a later report to
    // it.
    virtual void purchase(const ProductPtr& product, std::int32_t purchaseId, std::int32_t quantity) = 0;
    // An implementation without gift cards may do nothing, and then no report follows.
    virtual void redeemGiftCard(const ProductPtr& product, std::int32_t purchaseId) = 0;
    virtual void restorePurchases() = 0;
    // Depending on the implementation this may ignore a product that is not unconsumed, or throw
    // where consumption does not exist.
    virtual void consume(const ProductPtr& product) = 0;

  protected:
    // Calling an empty std::function throws, so this and the other report methods test the
    // callback first. The list is passed by reference; a receiver that needs it later copies it,
    // which shares the products.
    void reportLoaded(const ProductList& products) const
    {
        if (_loaded)
            _loaded(products);
    }
    void reportLoadFailed() const
    {
        if (_loadFailed)
            _loadFailed();
    }
    void reportSuccess(std::int32_t purchaseId, const ProductPtr& product, std::int32_t code,
                       const std::string& transactionId, std::int32_t quantity) const
    {
        if (_success)
            _success(purchaseId, product, code, transactionId, quantity);
    }
    // Pending is neither success nor failure: the payment was started but is not completed.
    void reportPending(std::int32_t purchaseId, const ProductPtr& product) const
    {
        if (_pending)
            _pending(purchaseId, product);
    }
    // The product can be null here, since a purchase refused for lacking a product is reported
    // with the pointer it was given.
    void reportFailed(std::int32_t purchaseId, const ProductPtr& product, std::int32_t code) const
    {
        if (_failed)
            _failed(purchaseId, product, code);
    }

  private:
    LoadedCallback _loaded;
    LoadFailedCallback _loadFailed;
    SuccessCallback _success;
    PendingCallback _pending;
    FailedCallback _failed;
    RestoredCallback _restoredSuccess;
    RestoredCallback _restoredFailed;
};

} // namespace tindrel::extensions::purchases
