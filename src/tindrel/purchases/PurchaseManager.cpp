#include "tindrel/purchases/PurchaseManager.hpp"

#include <memory>

#include "tindrel/utils/Debugger.hpp"

namespace tindrel::purchases {

namespace {
std::unique_ptr<PurchaseManager>& slot()
{
    static std::unique_ptr<PurchaseManager> manager;
    return manager;
}
} // namespace

PurchaseManager& PurchaseManager::instance()
{
    if (!slot())
        slot() = std::make_unique<PurchaseManager>(Token{});
    return *slot();
}

bool PurchaseManager::exists()
{
    return slot() != nullptr;
}

void PurchaseManager::destroyInstance()
{
    slot().reset();
}

void PurchaseManager::loadProductInfo(const std::vector<std::string>&)
{
    utils::Debugger::log(this, "No store: product information is not available");
    dispatchEventWith(PRODUCT_INFO_LOAD_FAILED);
}

std::int32_t PurchaseManager::purchase(const std::string& productId, std::int32_t)
{
    const auto id = ++_lastPurchaseId;
    utils::Debugger::log(this, "No store: purchase " + std::to_string(id) + " of " + productId + " refused");
    dispatchEventWith(PURCHASE_FAILED, false,
                      platform::runtime::Value::map({{"purchaseId", id}, {"productId", productId}}));
    return id;
}

} // namespace tindrel::purchases
