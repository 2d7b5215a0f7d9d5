/*
 * Drives the billing extension by sending it commands and reading the statuses it sends back. A
 * load keeps the requested ids until the inventory status arrives, then fetches the records and
 * reports them. A purchase or consumption keeps its product in _current, and the matching status
 * either ends it or, for a consumable product, leads on to a consume step whose own status ends
 * it. Statuses depend on this shared state, so each command sets it before calling the extension.
 */
#include "tindrel/extensions/purchases/NativePurchaser.hpp"

#include <algorithm>
#include <exception>

#include "platform/runtime/Error.hpp"
#include "tindrel/extensions/purchases/ProductConstants.hpp"
#include "tindrel/extensions/purchases/ProductInfo.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::extensions::purchases {

using platform::runtime::Value;
using platform::runtime::ValueList;
using utils::Debugger;

namespace {
ValueList textList(const std::vector<std::string>& items)
{
    ValueList list;
    list.reserve(items.size());
    for (const auto& item : items)
        list.emplace_back(item);
    return list;
}

// Numbers and texts are converted; any other value, such as a missing id, gives 0.
std::int32_t intOf(const Value& value)
{
    return value.isNumber() || value.isString() ? static_cast<std::int32_t>(value.toInt()) : 0;
}
} // namespace

NativePurchaser::NativePurchaser(const Value& setupData)
    : NativePurchaser(setupData, ExtensionContext::createExtensionContext(EXTENSION_ID))
{
}

NativePurchaser::NativePurchaser(const Value& setupData, std::shared_ptr<ExtensionContext> context)
{
    // Checked before the handler is installed, so a constructor that throws leaves no handler
    // pointing at a dead object. An empty list passes, because all_of is true for no elements.
    const auto skus = setupData.get("oneTimePurchaseSkus");
    const bool listOfTexts = skus.isList() && std::all_of(skus.asList().begin(), skus.asList().end(),
                                                          [](const Value& sku) { return sku.isString(); });
    if (!listOfTexts)
        throw platform::runtime::Error("The purchase set-up data must hold \"oneTimePurchaseSkus\": the list of "
                                       "product ids of one-time products (empty when there are none).");
    for (const auto& sku : skus.asList())
        _oneTimeSkus.push_back(sku.toString());

    _context = std::move(context);
    if (!_context)
        return;
    // Installed before the setup call, so a status raised during setup is not lost.
    _context->setStatusHandler([this](const StatusEvent& event) { onStatus(event); });
    _context->call("setup", {setupData.get("publicKey")});
}

// Detaches the handler, which captures this.
NativePurchaser::~NativePurchaser()
{
    if (_context)
        _context->setStatusHandler({});
}

bool NativePurchaser::isOneTimePurchase(const std::string& productId) const
{
    return std::find(_oneTimeSkus.begin(), _oneTimeSkus.end(), productId) != _oneTimeSkus.end();
}

void NativePurchaser::loadProductInfo(const std::vector<std::string>& productIds)
{
    if (!_context) {
        reportLoadFailed();
        return;
    }
    // Kept because the records are fetched only when the inventory is ready, and that status does
    // not carry the ids.
    _loading = productIds;
    _context->call("loadProductInfo", {Value::fromList(textList(_loading))});
}

// The quantity is ignored: the extension is not told of it, and a success is reported with
// quantity 1.
void NativePurchaser::purchase(const ProductPtr& product, std::int32_t purchaseId, std::int32_t)
{
    if (!_context || !product) {
        reportFailed(purchaseId, product, ProductConstants::PURCHASE_VERIFICATION_FAILED);
        return;
    }
    _current = product;
    _context->call("purchaseProduct", {product->platformProductId(), purchaseId});
}

void NativePurchaser::consume(const ProductPtr& product)
{
    if (!_context || !product || !product->unconsumed())
        return;
    // The consume status is checked against _current, so without this it would be dropped as
    // belonging to nothing.
    _current = product;
    _context->call("consumeProduct", {product->productId()});
}

// Codes other than these three are ignored.
void NativePurchaser::onStatus(const StatusEvent& event)
{
    const std::string level = event.level.value_or("");
    if (event.code == "inventory")
        onInventory(level);
    else if (event.code == "purchase")
        onPurchaseStatus(level, false);
    else if (event.code == "consume")
        onPurchaseStatus(level, true);
}

void NativePurchaser::onInventory(const std::string& level)
{
    if (level != "ready") {
        reportLoadFailed();
        return;
    }
    // Asks for the ids of the latest load. Entries that are not records are skipped, so the
    // reported list can be shorter than the request, or empty.
    const auto answer = _context->call("getProductInfo", {Value::fromList(textList(_loading))});
    ProductList products;
    for (std::size_t i = 0; i < answer.size(); ++i)
        if (answer.at(i).isMap())
            products.push_back(std::make_shared<ProductInfo>(answer.at(i)));
    reportLoaded(products);
}

// Handles both kinds of status for the product under way. For example, a successful purchase of a
// product "coins" that is not in the one-time list sends consumeProduct and reports nothing yet;
// the later successful consume status for "coins" then reports success. A one-time product is
// reported directly from its purchase status.
void NativePurchaser::onPurchaseStatus(const std::string& level, bool consumeResult)
{
    const char* what = consumeResult ? "consume" : "purchase";
    if (!_current) {
        Debugger::logWarning(this, std::string("A ") + what + " status arrived with no purchase under way: dropped");
        return;
    }
    // An own reference keeps the product for the report after _current is reset.
    const auto product = _current;
    Value record;
    try {
        // If parsing throws, the record keeps its default value, which is no map, and the check
        // below makes it a failure.
        record = Value::parse(level);
    } catch (const std::exception& e) {
        Debugger::logWarning(this, std::string("An unreadable ") + what + " status: " + e.what());
    }
    // The two kinds of record spell the key of the purchase id differently.
    const auto purchaseId = intOf(record.get(consumeResult ? "purchaseid" : "purchaseId"));
    const auto sku = record.get("sku");
    const bool success = record.get("status") == Value("success");
    // Success needs a readable record, the success status and the id of the product under way;
    // missing one of them fails the purchase.
    if (!record.isMap() || !success || !sku.isString() || sku.toString() != product->productId()) {
        if (record.isMap() && sku.toString() != product->productId())
            Debugger::logWarning(this, std::string("A ") + what + " status names " + sku.toString() + " while " +
                                           product->productId() + " is under way");
        _current.reset();
        // Only the player can cancel, and only the purchase itself: its own status tells it from
        // a failure, so that the store can stay silent on the one and show the other.
        const bool cancelled = !consumeResult && record.isMap() && sku.toString() == product->productId() &&
                               record.get("status") == Value(CANCELLED_STATUS);
        reportFailed(purchaseId, product,
                     cancelled ? ProductConstants::PURCHASE_USER_CANCELED
                               : ProductConstants::PURCHASE_VERIFICATION_FAILED);
        return;
    }
    // _current stays set here, because the consume status still has to match it before the
    // purchase counts as done.
    if (!consumeResult && !isOneTimePurchase(sku.toString())) {
        _context->call("consumeProduct", {sku});
        return;
    }
    // Cleared before the report, so that a callback can start the next purchase without having it
    // wiped afterwards.
    _current.reset();
    const auto transaction = record.get("transactionId");
    reportSuccess(purchaseId, product, ProductConstants::PURCHASE_NO_ERROR,
                  transaction.isNull() ? std::string() : transaction.toString(), 1);
}

} // namespace tindrel::extensions::purchases
