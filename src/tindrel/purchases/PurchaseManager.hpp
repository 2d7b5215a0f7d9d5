#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/EventDispatcher.hpp"

namespace tindrel::purchases {

/// The purchase service of the run, made on first use. This build has no store to buy from:
/// the manager says it is not supported, and every load of product records and every
/// purchase is refused at once, with its failure event on the manager, before the call returns.
class PurchaseManager : public platform::display::EventDispatcher {
    struct Token {};

  public:
    static inline const std::string PRODUCT_INFO_LOAD_FAILED = "PRODUCT_INFO_LOAD_FAILED";
    static inline const std::string PURCHASE_FAILED = "PURCHASE_FAILED";

    explicit PurchaseManager(Token) {}

    static PurchaseManager& instance();
    static bool exists();
    /// Forgets the manager; the next instance() is a fresh one.
    static void destroyInstance();

    bool isSupported() const { return false; }
    /// Refused: "PRODUCT_INFO_LOAD_FAILED" with no data.
    void loadProductInfo(const std::vector<std::string>& productIds);
    /// Takes the next purchase id (the first is 1) and refuses it: "PURCHASE_FAILED" with
    /// {"purchaseId", "productId"}. Gives the id.
    std::int32_t purchase(const std::string& productId, std::int32_t quantity = 1);

  private:
    std::int32_t _lastPurchaseId = 0;
};

} // namespace tindrel::purchases
