#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/EventDispatcher.hpp"
#include "tindrel/extensions/purchases/INativePurchaser.hpp"

namespace tindrel::purchases {

/// The purchase service of the run, made on first use from the settings: it builds the
/// purchaser (the device store's where the purchases extension is present, else the hosting
/// page's, which is not available outside a page) with its server delegate, numbers purchases
/// from 1, keeps every product record it has loaded and reuses those that are not unconsumed,
/// and sends each result as an event on itself. On the desktop build every load fails and every
/// purchase is refused, with its event sent before the call returns.
class PurchaseManager : public platform::display::EventDispatcher {
    struct Token {};

  public:
    using ProductPtr = extensions::purchases::ProductPtr;
    using ProductList = extensions::purchases::ProductList;

    static inline const std::string PRODUCT_INFO_LOADED = "PRODUCT_INFO_LOADED";
    static inline const std::string PRODUCT_INFO_LOAD_FAILED = "PRODUCT_INFO_LOAD_FAILED";
    static inline const std::string PURCHASES_RESTORED_SUCCESS = "PURCHASES_RESTORED_SUCCESS";
    static inline const std::string PURCHASES_RESTORED_FAILED = "PURCHASES_RESTORED_FAILED";
    static inline const std::string PURCHASE_SUCCESS = "PURCHASE_SUCCESS";
    static inline const std::string PURCHASE_PENDING = "PURCHASE_PENDING";
    static inline const std::string PURCHASE_FAILED = "PURCHASE_FAILED";

    /// From the engine settings (see instance()).
    explicit PurchaseManager(Token);
    /// Over a purchaser of the caller's, given the delegate and the one-time product ids.
    PurchaseManager(std::unique_ptr<extensions::purchases::INativePurchaser> purchaser,
                    std::shared_ptr<extensions::purchases::IProductRequestDelegate> delegate,
                    std::vector<std::string> oneTimeSkus = {});
    ~PurchaseManager() override;

    static PurchaseManager& instance();
    static bool exists();
    /// Forgets the manager; the next instance() is a fresh one.
    static void destroyInstance();

    bool isSupported() const { return _purchaser->isAvailable(); }
    /// Answers with "PRODUCT_INFO_LOADED" (data: the list of products, newly loaded first, then
    /// the reused ones) or "PRODUCT_INFO_LOAD_FAILED"; when every id is reused the answer comes
    /// before the call returns.
    void loadProductInfo(const std::vector<std::string>& productIds);
    /// Takes the next purchase id and starts the purchase; answers with a PurchaseEvent.
    std::int32_t purchase(const ProductPtr& product, std::int32_t quantity = 1);
    void consume(const ProductPtr& product);
    std::int32_t redeemGiftCard(const ProductPtr& product);
    void restorePurchases();
    bool isOneTimePurchase(const std::string& productId) const;

    const ProductList& loadedProducts() const { return _loaded; }
    extensions::purchases::INativePurchaser& purchaser() const { return *_purchaser; }

  private:
    void connect();
    void onProductsLoaded(const ProductList& products);

    std::unique_ptr<extensions::purchases::INativePurchaser> _purchaser;
    std::vector<std::string> _oneTimeSkus;
    std::int32_t _lastPurchaseId = 0;
    ProductList _loaded;
    ProductList _reused;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tindrel::purchases
