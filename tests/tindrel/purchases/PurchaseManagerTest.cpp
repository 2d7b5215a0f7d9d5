/*
 * Tests the purchase manager on top of the device purchaser, with a scripted extension playing the
 * store. Calls go down through the manager to the extension, and statuses sent by the extension
 * come back up as events, which the fixture writes as text lines. The manager keeps loaded records
 * between calls, so the tests depend on the order in which records are loaded, reused and
 * replaced. The last two tests use the shared instance, which picks its purchaser when it is
 * built; they destroy it before and after, so that no other test meets it.
 */
#include "tindrel/purchases/PurchaseManager.hpp"

#include <gmock/gmock.h>

#include "platform/display/Event.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/extensions/ScriptedExtensionBridge.hpp"
#include "tindrel/extensions/purchases/NativePurchaser.hpp"
#include "tindrel/extensions/purchases/ProductInfo.hpp"
#include "tindrel/purchases/PurchaseEvent.hpp"

namespace tindrel::purchases {
namespace {

using extensions::ScriptedExtensionContext;
using extensions::purchases::IProductInfo;
using extensions::purchases::NativePurchaser;
using extensions::purchases::ProductInfo;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A manager over the device purchaser on a scripted extension; what the manager sends is
/// written as lines: the event, then its products or its purchase fields.
class APurchaseManager : public ::testing::Test {
  protected:
    APurchaseManager()
    {
        // One listener for each event type, all leading to hear, so the list keeps the order
        // across types.
        for (const auto& type : {PurchaseManager::PRODUCT_INFO_LOADED, PurchaseManager::PRODUCT_INFO_LOAD_FAILED,
                                 PurchaseManager::PURCHASE_SUCCESS, PurchaseManager::PURCHASE_FAILED})
            manager.addEventListener(type, EventListener::keyed(this, type, [this](Event& e) { hear(e); }));
        // The lambda reads the inventory when the extension is asked, so a test can replace the
        // records after this point.
        context->answerWith("getProductInfo", [this](const platform::runtime::ValueList&) { return inventory; });
        // Building the manager has already sent a setup call to the extension. Clearing the lines
        // here lets the tests compare just their own calls.
        context->clear();
    }

    void hear(Event& e)
    {
        std::string line = e.type();
        // Purchase events carry typed fields, written as id, product, error code and quantity.
        // Load events carry a list of products in their data instead.
        if (auto* purchase = dynamic_cast<PurchaseEvent*>(&e)) {
            line += " " + std::to_string(purchase->purchaseId()) + " " + purchase->productInfo()->productId() + " " +
                    std::to_string(purchase->errorCode()) + " " + std::to_string(purchase->quantity());
        } else {
            for (std::size_t i = 0; i < e.data().size(); ++i) {
                const auto product = e.data().at(i).asObject<IProductInfo>();
                // An event with no products leaves the bare event name. A star marks an unconsumed
                // record, the same notation loadFromStore takes.
                line += " " + product->productId() + (product->unconsumed() ? "*" : "");
            }
        }
        heard.push_back(line);
    }

    /// Loads the ids, the extension answering with these records ("*" marks an unconsumed one).
    void loadFromStore(const std::vector<std::string>& ids, std::initializer_list<const char*> records)
    {
        inventory = Value::list();
        for (std::string r : records) {
            // "b*" becomes sku "b" with unconsumed true, and "a" stays as it is. A record must not
            // be empty, since back() needs at least one character.
            const bool unconsumed = r.back() == '*';
            inventory.push(
                Value::map({{"sku", unconsumed ? r.substr(0, r.size() - 1) : r}, {"unconsumed", unconsumed}}));
        }
        manager.loadProductInfo(ids);
        // Loading is asynchronous: the request goes out first, and the records are fetched once
        // the store reports its inventory ready.
        context->sendStatus("inventory", "ready");
    }

    // Context and inventory are declared before the manager, whose initializer already uses the
    // context.
    std::shared_ptr<ScriptedExtensionContext> context = std::make_shared<ScriptedExtensionContext>();
    Value inventory = Value::list();
    PurchaseManager manager{std::make_unique<NativePurchaser>(
                                Value::map({{"oneTimePurchaseSkus", Value::list()}, {"publicKey", "K"}}), context),
                            nullptr};
    std::vector<std::string> heard;
};

TEST_F(APurchaseManager, NumbersPurchasesFromOneAcrossPurchasesAndGiftCards)
{
    const auto product = std::make_shared<ProductInfo>(Value::map({{"sku", "gems"}}));
    EXPECT_EQ(manager.purchase(product), 1);
    EXPECT_EQ(manager.purchase(product), 2);
    EXPECT_EQ(manager.redeemGiftCard(product), 3);
    // The gift card takes number 3 from the same counter but leaves no line, as it is never passed
    // to the store.
    EXPECT_THAT(context->lines(), ElementsAre(R"(purchaseProduct ["gems",1])", R"(purchaseProduct ["gems",2])"));
}

TEST_F(APurchaseManager, SendsAPurchaseAsSuccessAfterItsConsumption)
{
    const auto product = std::make_shared<ProductInfo>(Value::map({{"sku", "gems"}}));
    const auto id = manager.purchase(product, 3);
    context->sendStatus("purchase", Value::map({{"sku", "gems"}, {"purchaseId", id}, {"status", "success"}}).dump());
    // The store's success is held back until the product has been consumed.
    EXPECT_THAT(heard, IsEmpty());
    // The id key is spelled purchaseid in this status and purchaseId in the purchase status above;
    // both are matched as written.
    context->sendStatus("consume", Value::map({{"sku", "gems"}, {"purchaseid", id}, {"status", "success"}}).dump());
    // The fields read purchase 1, product gems, error code 0, quantity 1.
    EXPECT_THAT(heard, ElementsAre("PURCHASE_SUCCESS 1 gems 0 1"));
}

TEST_F(APurchaseManager, ReusesLoadedRecordsAndAnswersAtOnceWhenItHoldsThemAll)
{
    loadFromStore({"a", "b"}, {"a", "b"});
    // Forgets the calls and events of the first load, so whatever follows stems from the second.
    context->clear();
    heard.clear();

    // Asked for in the reverse order of loading, which shows that the answer follows the request
    // and not the store.
    manager.loadProductInfo({"b", "a"});
    // Heard before the call returned, and the store was not asked.
    EXPECT_THAT(heard, ElementsAre("PRODUCT_INFO_LOADED b a"));
    EXPECT_THAT(context->lines(), IsEmpty());

    // An empty request counts as fully held: the loaded event is sent at once, without products.
    manager.loadProductInfo({});
    EXPECT_THAT(heard, ElementsAre("PRODUCT_INFO_LOADED b a", "PRODUCT_INFO_LOADED"));
}

TEST_F(APurchaseManager, AsksAgainForAnUnconsumedRecordAndListsNewRecordsBeforeReusedOnes)
{
    loadFromStore({"a", "b"}, {"a", "b*"});
    context->clear();
    // Of the three ids, a is held and consumed, b is held but unconsumed, and c is new. So b and c
    // are asked for, and the event lists them first, followed by the reused a.
    loadFromStore({"a", "b", "c"}, {"b", "c"});
    EXPECT_THAT(context->lines(), ElementsAre(R"(loadProductInfo [["b","c"]])", R"(getProductInfo [["b","c"]])"));
    EXPECT_THAT(heard, ElementsAre("PRODUCT_INFO_LOADED a b*", "PRODUCT_INFO_LOADED b c a"));
    // The newer record of b took the older one's place.
    ASSERT_EQ(manager.loadedProducts().size(), 3u);
    // Had the new b been appended beside the old one, this count would be 2 and the size above 4.
    EXPECT_EQ(std::count_if(manager.loadedProducts().begin(), manager.loadedProducts().end(),
                            [](const auto& p) { return p->productId() == "b"; }),
              1);
    EXPECT_FALSE(manager.loadedProducts().back()->unconsumed() && manager.loadedProducts().back()->productId() == "b");
}

TEST_F(APurchaseManager, SendsALoadFailure)
{
    manager.loadProductInfo({"a"});
    // No records are fetched in this case; the status alone decides the outcome.
    context->sendStatus("inventory", "unavailable");
    EXPECT_THAT(heard, ElementsAre("PRODUCT_INFO_LOAD_FAILED"));
}

TEST(APurchaseManagerOfTheDesktop, IsNotSupportedAndRefusesEveryPurchaseBeforeTheCallReturns)
{
    // With no extension bridge there is no store. The instance is destroyed next because one built
    // earlier would have kept its purchaser.
    extensions::ExtensionContext::setBridge(nullptr);
    PurchaseManager::destroyInstance();
    auto& manager = PurchaseManager::instance();
    std::vector<std::string> heard;
    manager.addEventListener(PurchaseManager::PURCHASE_FAILED,
                             EventListener::keyed(&heard, "failed", [&heard](Event& e) {
                                 // Here the fields are read from the event's general data instead
                                 // of the typed accessors, so both ways of reading a purchase
                                 // event are covered.
                                 heard.push_back(e.type() + " " + e.data().get("purchaseId").toString() + " " +
                                                 e.data().get("errorCode").toString());
                             }));
    EXPECT_FALSE(manager.isSupported());
    manager.purchase(std::make_shared<ProductInfo>(Value::map({{"sku", "gems"}})));
    // Purchase number 1 and error code 0. A refused purchase still uses up a number.
    EXPECT_THAT(heard, ElementsAre("PURCHASE_FAILED 1 0"));
    // The listener refers to a local list, so the shared manager must not outlive this test.
    PurchaseManager::destroyInstance();
}

TEST(APurchaseManagerOnADevice, BuildsTheDevicePurchaserFromTheSettings)
{
    platform::runtime::NativeStage stage(800, 480);
    TindrelProperties properties(true, &stage);
    // The settings have to be in the engine before the instance is first asked for, since the
    // purchaser is built from them at that moment.
    properties.purchasesSetupData = Value::map({{"oneTimePurchaseSkus", Value::list()}, {"publicKey", "K"}});
    Engine::setProperties(&properties);
    auto bridge = std::make_shared<extensions::ScriptedExtensionBridge>();
    // The context is provided before the bridge is installed, so the purchaser finds its extension
    // when it is built.
    const auto context = bridge->provide(NativePurchaser::EXTENSION_ID);
    extensions::ExtensionContext::setBridge(bridge);
    PurchaseManager::destroyInstance();
    EXPECT_TRUE(PurchaseManager::instance().isSupported());
    // Building sends one setup call, which passes the public key but not the list of one-time
    // products.
    EXPECT_THAT(context->lines(), ElementsAre(R"(setup ["K"])"));
    // The manager goes first, while the bridge and the settings it was built from are still in
    // place.
    PurchaseManager::destroyInstance();
    extensions::ExtensionContext::setBridge(nullptr);
    Engine::setProperties(nullptr);
}

} // namespace
} // namespace tindrel::purchases
