/*
 * Checks how the purchaser drives a store extension through its calls and JSON statuses. A
 * purchase is sent out, its status either ends it or leads to a consume call, and the consume
 * status then ends it; one-time products skip the consume. Success or failure reaches the game
 * through callbacks, which the fixture writes down as lines. The purchaser remembers the product
 * under way and compares later statuses with it. Product records are loaded in two steps, with an
 * inventory status between them.
 */
#include "tindrel/extensions/purchases/NativePurchaser.hpp"

#include <gmock/gmock.h>

#include "tindrel/extensions/ScriptedExtensionContext.hpp"
#include "tindrel/extensions/purchases/ProductConstants.hpp"
#include "tindrel/extensions/purchases/ProductInfo.hpp"

namespace tindrel::extensions::purchases {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A purchaser over a scripted extension, with every report it makes written as a line.
class ANativePurchaser : public ::testing::Test {
  protected:
    ANativePurchaser() { connect(); }

    void connect()
    {
        // The callbacks capture the fixture and append to its reports. A load with no products is
        // written as "loaded" alone, which keeps it apart from "load failed".
        purchaser.setProductsLoadedCallback([this](const ProductList& products) {
            std::string line = "loaded";
            for (const auto& p : products)
                line += " " + p->productId();
            reports.push_back(line);
        });
        purchaser.setProductsLoadFailedCallback([this] { reports.push_back("load failed"); });
        purchaser.setPurchaseSuccessCallback([this](std::int32_t id, const ProductPtr& product, std::int32_t code,
                                                    const std::string& transaction, std::int32_t quantity) {
            reports.push_back("success " + std::to_string(id) + " " + product->productId() + " " +
                              std::to_string(code) + " " + transaction + " " + std::to_string(quantity));
        });
        purchaser.setPurchaseFailedCallback([this](std::int32_t id, const ProductPtr& product, std::int32_t code) {
            reports.push_back("failed " + std::to_string(id) + " " + product->productId() + " " + std::to_string(code));
        });
    }

    static ProductPtr product(const std::string& sku, bool unconsumed = false)
    {
        return std::make_shared<ProductInfo>(Value::map({{"sku", sku}, {"unconsumed", unconsumed}}));
    }
    // The key for the id is a parameter because the two statuses spell it differently:
    // "purchaseId" for a purchase, "purchaseid" for a consume.
    static std::string status(const char* idKey, const std::string& sku, const std::string& state, int id = 1)
    {
        return Value::map({{"sku", sku}, {idKey, id}, {"status", state}, {"transactionId", "t-9"}}).dump();
    }

    std::shared_ptr<ScriptedExtensionContext> context = std::make_shared<ScriptedExtensionContext>();
    // Only "vip" is a one-time product; another sku, such as "gems", has to be consumed before it
    // is reported. Both this record and the context must be declared above the purchaser that is
    // built from them.
    Value setup = Value::map({{"oneTimePurchaseSkus", Value::list({"vip"})}, {"publicKey", "KEY"}});
    NativePurchaser purchaser{setup, context};
    std::vector<std::string> reports;
};

TEST_F(ANativePurchaser, HandsThePublicKeyToTheExtensionOnceAtConstruction)
{
    EXPECT_THAT(context->lines(), ElementsAre(R"(setup ["KEY"])"));
}

// The list must be there, must be a list and must hold texts: no entry, a plain text and a list
// with a number each make the constructor throw.
TEST_F(ANativePurchaser, RefusesSetUpDataWithoutAListOfOneTimeProducts)
{
    for (const auto& data : {Value::map({{"publicKey", "KEY"}}), Value::map({{"oneTimePurchaseSkus", "vip"}}),
                             Value::map({{"oneTimePurchaseSkus", Value::list({1})}})}) {
        SCOPED_TRACE(data.dump());
        EXPECT_THROW(NativePurchaser(data, std::make_shared<ScriptedExtensionContext>()), std::exception);
    }
}

// A successful purchase status leads only to consumeProduct; the report waits for the consume
// status, so the player is not credited for a product the store still holds. The report takes the
// id 3 and transaction t-9 from the status.
TEST_F(ANativePurchaser, BuysThenConsumesAndReportsOnlyAfterTheConsume)
{
    struct Step {
        const char* code;
        std::string level;
        std::vector<std::string> calls;
        std::vector<std::string> reports;
    };
    const Step steps[] = {
        {"purchase", status("purchaseId", "gems", "success", 3), {R"(consumeProduct ["gems"])"}, {}},
        {"consume", status("purchaseid", "gems", "success", 3), {}, {"success 3 gems 0 t-9 1"}},
    };
    context->clear();
    // The third argument, 5, does not appear in the call to the extension, and the report in the
    // end says 1.
    purchaser.purchase(product("gems"), 3, 5);
    EXPECT_THAT(context->lines(), ElementsAre(R"(purchaseProduct ["gems",3])"));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.code);
        context->clear();
        reports.clear();
        context->sendStatus(step.code, step.level);
        EXPECT_EQ(context->lines(), step.calls);
        EXPECT_EQ(reports, step.reports);
    }
}

// Only a purchase status of "cancelled" gives 8030; a cancelled consume gives 8050 like the other
// failures. The report names the product under way, so a status for "coins" still fails "gems".
// The id comes from the status: an unreadable one gives 0, although the purchase was made with 4.
TEST_F(ANativePurchaser, ReportsEveryFailureOfTheProductUnderWayWithTheVerificationCodeAndACancelWithItsOwn)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> statuses;
        std::string report;
    } cases[] = {
        {"purchase cancelled by the player",
         {{"purchase", status("purchaseId", "gems", "cancelled", 4)}},
         "failed 4 gems 8030"},
        {"purchase refused", {{"purchase", status("purchaseId", "gems", "error", 4)}}, "failed 4 gems 8050"},
        {"consume reported as cancelled",
         {{"purchase", status("purchaseId", "gems", "success", 4)},
          {"consume", status("purchaseid", "gems", "cancelled", 4)}},
         "failed 4 gems 8050"},
        {"consume refused",
         {{"purchase", status("purchaseId", "gems", "success", 4)},
          {"consume", status("purchaseid", "gems", "error", 4)}},
         "failed 4 gems 8050"},
        {"another product bought", {{"purchase", status("purchaseId", "coins", "success", 4)}}, "failed 4 gems 8050"},
        {"another product consumed",
         {{"purchase", status("purchaseId", "gems", "success", 4)},
          {"consume", status("purchaseid", "coins", "success", 4)}},
         "failed 4 gems 8050"},
        {"unreadable status", {{"purchase", "{not json"}}, "failed 0 gems 8050"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // The purchaser is shared by the cases, so each failure has to end the purchase under way
        // before the next can start cleanly.
        purchaser.purchase(product("gems"), 4, 1);
        // The purchase call itself is cleared away, which leaves only the calls that the statuses
        // bring about.
        context->clear();
        for (const auto& [code, level] : c.statuses)
            context->sendStatus(code, level);
        EXPECT_THAT(reports, ElementsAre(c.report));
        // A product that was bought under another name is never consumed in this one's stead.
        for (const auto& line : context->lines())
            EXPECT_EQ(line.find("coins"), std::string::npos) << line;
    }
}

// "vip" is in the set-up list, so its purchase status is already the end: it is reported at once
// and no consume call goes out.
TEST_F(ANativePurchaser, ReportsAOneTimeProductOnItsPurchaseWithoutConsumingIt)
{
    purchaser.purchase(product("vip"), 2, 1);
    context->clear();
    context->sendStatus("purchase", status("purchaseId", "vip", "success", 2));
    EXPECT_THAT(context->lines(), IsEmpty());
    EXPECT_THAT(reports, ElementsAre("success 2 vip 0 t-9 1"));
}

// With no product to compare it with, the status is ignored, and neither a success nor a failure
// is reported.
TEST_F(ANativePurchaser, DropsAStatusThatArrivesWithNothingUnderWay)
{
    context->sendStatus("consume", status("purchaseid", "gems", "success"));
    EXPECT_THAT(reports, IsEmpty());
}

// A product not marked as unconsumed causes no call at all. For one that is, consume makes it the
// product under way, so its status is reported even though no purchase came before it in this run.
TEST_F(ANativePurchaser, ConsumesOnlyAProductThatIsUnconsumed)
{
    context->clear();
    purchaser.consume(product("gems", false));
    EXPECT_THAT(context->lines(), IsEmpty());
    purchaser.consume(product("gems", true));
    EXPECT_THAT(context->lines(), ElementsAre(R"(consumeProduct ["gems"])"));
    context->sendStatus("consume", status("purchaseid", "gems", "success", 0));
    EXPECT_THAT(reports, ElementsAre("success 0 gems 0 t-9 1"));
}

// loadProductInfo only starts the load; the records are fetched with getProductInfo for the same
// skus when the inventory status says "ready".
TEST_F(ANativePurchaser, LoadsTheRecordsOnceTheInventoryIsReady)
{
    context->answer("getProductInfo", Value::list({Value::map({{"sku", "a"}}), Value::map({{"sku", "b"}})}));
    context->clear();
    purchaser.loadProductInfo({"a", "b"});
    context->sendStatus("inventory", "ready");
    EXPECT_THAT(context->lines(), ElementsAre(R"(loadProductInfo [["a","b"]])", R"(getProductInfo [["a","b"]])"));

    // A null answer counts as a load with no products, not as a failure; only the "failed" status
    // reports one. The second "ready" is handled without a new load request.
    context->answer("getProductInfo", Value());
    context->sendStatus("inventory", "ready");
    context->sendStatus("inventory", "failed");
    EXPECT_THAT(reports, ElementsAre("loaded a b", "loaded", "load failed"));
}

// Without a context no status can ever arrive, so both failures are reported inside the calls
// themselves. The purchase id 1 is therefore taken from the argument, not from a status.
TEST_F(ANativePurchaser, WithoutTheExtensionFailsEveryLoadAndPurchaseAtOnce)
{
    NativePurchaser bare(setup, nullptr);
    std::vector<std::string> heard;
    bare.setProductsLoadFailedCallback([&] { heard.push_back("load failed"); });
    bare.setPurchaseFailedCallback([&](std::int32_t id, const ProductPtr&, std::int32_t code) {
        heard.push_back(std::to_string(id) + " " + std::to_string(code));
    });
    EXPECT_FALSE(bare.isAvailable());
    bare.loadProductInfo({"a"});
    bare.purchase(product("a"), 1, 1);
    EXPECT_THAT(heard, ElementsAre("load failed", "1 8050"));
}

TEST(ADeviceProductRecord, ReadsItsFieldsFromTheExtensionsRecord)
{
    // The record's price is in millionths of the currency unit: 500000 / 1000000 gives 0.5. The
    // price text is passed through unchanged.
    const struct {
        double micros;
        double price;
    } prices[] = {{1000000, 1}, {500000, 0.5}, {0, 0}};
    for (const auto& p : prices) {
        const ProductInfo info(Value::map({{"sku", "gems"}, {"price", p.micros}, {"priceString", "1,00 €"}}));
        EXPECT_DOUBLE_EQ(info.price(), p.price);
        EXPECT_EQ(info.priceString(), "1,00 €");
    }
    // A record without a currency symbol gives no value, not an empty text, and one without
    // "unconsumed" counts as consumed, so consume would do nothing with it.
    const ProductInfo info(Value::map({{"sku", "gems"}, {"title", "Gems"}, {"currencyCode", "EUR"}}));
    EXPECT_EQ(info.platformProductId(), "gems");
    EXPECT_EQ(info.name(), "Gems");
    EXPECT_EQ(info.currencyCode(), "EUR");
    EXPECT_EQ(info.currencySymbol(), std::nullopt);
    EXPECT_EQ(info.priceType(), ProductConstants::PRICE_TYPE_MONEY);
    EXPECT_FALSE(info.unconsumed());
}

} // namespace
} // namespace tindrel::extensions::purchases
