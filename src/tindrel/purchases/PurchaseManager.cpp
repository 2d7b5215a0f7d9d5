/*
 * Gives the game one entry point for purchases: it picks a purchaser, caches loaded products and
 * turns the purchaser's callbacks into events. Construction gives the purchaser a server delegate
 * and then connects the callbacks, so both are in place before the first request. Product loads
 * merge cached and fresh products into one event, while purchases and gift-card redemptions draw
 * their ids from one counter.
 */
#include "tindrel/purchases/PurchaseManager.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/extensions/ExtensionContext.hpp"
#include "tindrel/extensions/purchases/NativePurchaser.hpp"
#include "tindrel/extensions/purchases/PagePurchaser.hpp"
#include "tindrel/purchases/ProductRequestDelegate.hpp"
#include "tindrel/purchases/PurchaseEvent.hpp"

namespace tindrel::purchases {

using extensions::purchases::INativePurchaser;
using extensions::purchases::IProductRequestDelegate;
using platform::runtime::Value;

namespace {
std::unique_ptr<PurchaseManager>& slot()
{
    static std::unique_ptr<PurchaseManager> manager;
    return manager;
}

std::vector<std::string> oneTimeSkusOf(const Value& setupData)
{
    std::vector<std::string> skus;
    const auto list = setupData.get("oneTimePurchaseSkus");
    for (std::size_t i = 0; i < list.size(); ++i)
        skus.push_back(list.at(i).toString());
    return skus;
}

// An empty name selects the default delegate. An unknown name throws out of the constructor, so
// instance() leaves its slot empty and tries again on the next call.
std::shared_ptr<IProductRequestDelegate> makeDelegate(const std::string& className)
{
    if (className.empty() || className == "ProductRequestDelegate" ||
        className == ProductRequestDelegate::QUALIFIED_NAME)
        return std::make_shared<ProductRequestDelegate>();
    throw platform::runtime::Error("Unknown product request delegate class [" + className + "].");
}

// The native extension is preferred; a null context means it is absent, and the page purchaser
// takes over.
std::unique_ptr<INativePurchaser> makePurchaser(const Value& setupData)
{
    auto context =
        extensions::ExtensionContext::createExtensionContext(extensions::purchases::NativePurchaser::EXTENSION_ID);
    if (context)
        return std::make_unique<extensions::purchases::NativePurchaser>(setupData, std::move(context));
    return std::make_unique<extensions::purchases::PagePurchaser>();
}
} // namespace

PurchaseManager::PurchaseManager(Token)
{
    const auto* properties = Engine::properties();
    // Copied once here, so later changes to the engine's properties do not change this manager's
    // purchaser or SKU list.
    const Value setupData = properties ? properties->purchasesSetupData : Value();
    _oneTimeSkus = oneTimeSkusOf(setupData);
    _purchaser = makePurchaser(setupData);
    _purchaser->setProductRequestDelegate(
        makeDelegate(properties ? properties->productRequestDelegateClass : std::string()));
    connect();
}

// The purchaser must not be null, as it is used at once.
PurchaseManager::PurchaseManager(std::unique_ptr<INativePurchaser> purchaser,
                                 std::shared_ptr<IProductRequestDelegate> delegate,
                                 std::vector<std::string> oneTimeSkus)
    : _purchaser(std::move(purchaser)), _oneTimeSkus(std::move(oneTimeSkus))
{
    _purchaser->setProductRequestDelegate(std::move(delegate));
    connect();
}

PurchaseManager::~PurchaseManager() = default;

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

// References obtained from instance() dangle after this; the next instance() call builds a new
// manager.
void PurchaseManager::destroyInstance()
{
    slot().reset();
}

void PurchaseManager::connect()
{
    // The purchaser lives in the manager, so its callbacks never outlive it; the weak token
    // only guards a result that arrives while the manager is being torn down.
    const std::weak_ptr<bool> alive = _alive;
    _purchaser->setProductsLoadedCallback([this, alive](const ProductList& products) {
        if (!alive.expired())
            onProductsLoaded(products);
    });
    _purchaser->setProductsLoadFailedCallback([this, alive] {
        if (!alive.expired())
            dispatchEventWith(PRODUCT_INFO_LOAD_FAILED);
    });
    _purchaser->setPurchaseSuccessCallback([this, alive](std::int32_t id, const ProductPtr& product, std::int32_t code,
                                                         const std::string& transaction, std::int32_t quantity) {
        if (alive.expired())
            return;
        PurchaseEvent event(PURCHASE_SUCCESS, id, product, code, transaction, quantity);
        dispatchEvent(event);
    });
    _purchaser->setPurchasePendingCallback([this, alive](std::int32_t id, const ProductPtr& product) {
        if (alive.expired())
            return;
        // The callback brings no transaction or quantity, so the event has no transaction id and a
        // quantity of 1.
        PurchaseEvent event(PURCHASE_PENDING, id, product, 0, std::nullopt, 1);
        dispatchEvent(event);
    });
    _purchaser->setPurchaseFailedCallback([this, alive](std::int32_t id, const ProductPtr& product, std::int32_t code) {
        if (alive.expired())
            return;
        PurchaseEvent event(PURCHASE_FAILED, id, product, code);
        dispatchEvent(event);
    });
    _purchaser->setPurchasesRestoredSuccessCallback([this, alive] {
        if (!alive.expired())
            dispatchEventWith(PURCHASES_RESTORED_SUCCESS);
    });
    _purchaser->setPurchasesRestoredFailedCallback([this, alive] {
        if (!alive.expired())
            dispatchEventWith(PURCHASES_RESTORED_FAILED);
    });
}

// With A loaded and not unconsumed, a request for A and B keeps A in _reused and asks the
// purchaser for B alone. A product still marked unconsumed is fetched again.
void PurchaseManager::loadProductInfo(const std::vector<std::string>& productIds)
{
    _reused.clear();
    std::vector<std::string> request;
    for (const auto& id : productIds) {
        const auto it =
            std::find_if(_loaded.begin(), _loaded.end(), [&id](const ProductPtr& p) { return p->productId() == id; });
        if (it != _loaded.end() && !(*it)->unconsumed())
            _reused.push_back(*it);
        else
            request.push_back(id);
    }
    if (!request.empty()) {
        _purchaser->loadProductInfo(request);
        return;
    }
    // Nothing needs fetching, as also with an empty list, so the loaded event goes out before this
    // method returns; listeners must already be attached.
    onProductsLoaded({});
}

void PurchaseManager::onProductsLoaded(const ProductList& products)
{
    // Old entries go in a pass of their own before new ones are added: [A1, B] with a fresh A2
    // becomes [B, A2], and products of the same answer do not evict each other.
    for (const auto& product : products) {
        if (!product)
            continue;
        const auto id = product->productId();
        std::erase_if(_loaded, [&id](const ProductPtr& p) { return p->productId() == id; });
    }
    platform::runtime::ValueList data;
    for (const auto& product : products) {
        if (product) {
            _loaded.push_back(product);
            data.emplace_back(product);
        }
    }
    // Cached products follow the fresh ones, so the event's order can differ from the requested
    // order.
    for (const auto& product : _reused)
        data.emplace_back(product);
    dispatchEventWith(PRODUCT_INFO_LOADED, false, Value::fromList(std::move(data)));
}

std::int32_t PurchaseManager::purchase(const ProductPtr& product, std::int32_t quantity)
{
    // Taken before the call because the purchaser may report at once; the result event can then
    // arrive before the caller has this id.
    const auto id = ++_lastPurchaseId;
    _purchaser->purchase(product, id, quantity);
    return id;
}

void PurchaseManager::consume(const ProductPtr& product)
{
    // The page purchaser throws here, and the exception passes through to the caller.
    _purchaser->consume(product);
}

std::int32_t PurchaseManager::redeemGiftCard(const ProductPtr& product)
{
    const auto id = ++_lastPurchaseId;
    _purchaser->redeemGiftCard(product, id);
    return id;
}

void PurchaseManager::restorePurchases()
{
    _purchaser->restorePurchases();
}

bool PurchaseManager::isOneTimePurchase(const std::string& productId) const
{
    return std::find(_oneTimeSkus.begin(), _oneTimeSkus.end(), productId) != _oneTimeSkus.end();
}

} // namespace tindrel::purchases
