/*
 * Drives a purchaser that works through a web page's script, against a scripted page and a backend
 * double that holds its answers until a test releases them. Callbacks of the purchaser are written
 * as text lines into one list, so a single comparison checks outcome, fields and order together. A
 * purchase travels from the pay dialog call, through the page's onPurchaseComplete, to a claim at
 * the backend, and success is reported after the claim is accepted. The page bridge is
 * process-wide state: it has to be set before a purchaser is built and is cleared again after the
 * purchaser has gone.
 */
#include "tindrel/extensions/purchases/PagePurchaser.hpp"

#include <gmock/gmock.h>

#include "tindrel/extensions/ScriptedPageBridge.hpp"
#include "tindrel/extensions/purchases/PageProductInfo.hpp"

namespace tindrel::extensions::purchases {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A backend that keeps each question and answers when the test says so.
struct HeldDelegate : IProductRequestDelegate {
    // The ids are ignored. Answers queue up in the order of the requests, so a test can address
    // the third request as infoAnswers[2].
    void requestProductInfo(const std::vector<std::string>&, ProductInfoAnswer answer) override
    {
        infoAnswers.push_back(std::move(answer));
    }
    void verifyPurchaseWithServer(const std::string& transactionId, const std::string& productId,
                                  ClaimAnswer answer) override
    {
        // A claim is noted as transaction id, then product id, for example "p-1 gems".
        claims.push_back(transactionId + " " + productId);
        claimAnswers.push_back(std::move(answer));
    }
    std::vector<ProductInfoAnswer> infoAnswers;
    std::vector<std::string> claims;
    std::vector<ClaimAnswer> claimAnswers;
};

// The callbacks hold the list by reference, so it must exist for as long as the purchaser can
// still report. Numbers are written in the order of the callback's arguments: "success 7 gems 0
// p-1 2" is purchase 7, code 0, transaction p-1, quantity 2.
void record(INativePurchaser& purchaser, std::vector<std::string>& reports)
{
    purchaser.setProductsLoadedCallback([&reports](const ProductList& products) {
        std::string line = "loaded";
        for (const auto& p : products)
            line += " " + p->productId();
        reports.push_back(line);
    });
    purchaser.setProductsLoadFailedCallback([&reports] { reports.push_back("load failed"); });
    purchaser.setPurchaseSuccessCallback([&reports](std::int32_t id, const ProductPtr& product, std::int32_t code,
                                                    const std::string& transaction, std::int32_t quantity) {
        reports.push_back("success " + std::to_string(id) + " " + product->productId() + " " + std::to_string(code) +
                          " " + transaction + " " + std::to_string(quantity));
    });
    purchaser.setPurchasePendingCallback([&reports](std::int32_t id, const ProductPtr& product) {
        reports.push_back("pending " + std::to_string(id) + " " + product->productId());
    });
    purchaser.setPurchaseFailedCallback([&reports](std::int32_t id, const ProductPtr& product, std::int32_t code) {
        // A failure may arrive without a product, which is written as "-" instead of being
        // dereferenced.
        reports.push_back("failed " + std::to_string(id) + " " + (product ? product->productId() : "-") + " " +
                          std::to_string(code));
    });
}

ProductPtr gems()
{
    // The two ids differ on purpose of the checks: the pay dialog must name "fb_gems", while
    // claims and reports must name "gems".
    return std::make_shared<PageProductInfo>(
        Value::map({{"id", "gems"}, {"platformId", "fb_gems"}, {"price", 5}, {"currencySymbol", "$"}}));
}

TEST(APagePurchaserWithoutAPage, FailsEveryLoadAndRefusesEveryPurchaseWithNoCode)
{
    // The purchaser is built with no page in place, so it must refuse by itself although a
    // delegate is set.
    PageBridge::setInstance(nullptr);
    PagePurchaser purchaser;
    purchaser.setProductRequestDelegate(std::make_shared<HeldDelegate>());
    std::vector<std::string> reports;
    record(purchaser, reports);
    EXPECT_FALSE(purchaser.isAvailable());
    purchaser.loadProductInfo({"gems"});
    purchaser.purchase(gems(), 1, 1);
    purchaser.redeemGiftCard(gems(), 2);
    // The last number is the error code, 0 here. The reports are complete without any outside
    // answer, so the refusals come before the calls return.
    EXPECT_THAT(reports, ElementsAre("load failed", "failed 1 gems 0", "failed 2 gems 0"));
    // Consuming has no failure callback to use, so without a page it throws.
    EXPECT_THROW(purchaser.consume(gems()), std::exception);
}

class APagePurchaser : public ::testing::Test {
  protected:
    APagePurchaser()
    {
        // The page has to be in place before the purchaser is constructed on the next line.
        PageBridge::setInstance(page);
        purchaser = std::make_unique<PagePurchaser>();
        purchaser->setProductRequestDelegate(delegate);
        record(*purchaser, reports);
    }
    ~APagePurchaser() override
    {
        // The list of reports is declared after the purchaser and would be destroyed first.
        // Resetting here ends the purchaser while the list its callbacks write to still exists,
        // and while the page is still set.
        purchaser.reset();
        PageBridge::setInstance(nullptr);
    }

    std::shared_ptr<ScriptedPageBridge> page = std::make_shared<ScriptedPageBridge>();
    std::shared_ptr<HeldDelegate> delegate = std::make_shared<HeldDelegate>();
    std::unique_ptr<PagePurchaser> purchaser;
    std::vector<std::string> reports;
};

TEST_F(APagePurchaser, OpensThePayDialogWithItsRecordAsDataAndClaimsACompletedPayment)
{
    purchaser->purchase(gems(), 7, 2);
    EXPECT_THAT(
        page->lines(),
        ElementsAre(
            R"(openPayDialog [{"method":"pay","action":"purchaseitem","product":"fb_gems","quantity":2},"onPurchaseComplete"])"));
    // The page answers with a payment id and a status but no product, so "gems" in the claim must
    // come from the purchase under way.
    page->invoke("onPurchaseComplete", {Value::map({{"payment_id", "p-1"}, {"status", "completed"}})});
    EXPECT_THAT(delegate->claims, ElementsAre("p-1 gems"));
    // A completed payment alone reports nothing; the purchase stays open until the backend has
    // answered the claim.
    EXPECT_THAT(reports, IsEmpty());
    delegate->claimAnswers.front()(true);
    // The 7 and the 2 are the id and quantity given to purchase, since the page's response carries
    // neither.
    EXPECT_THAT(reports, ElementsAre("success 7 gems 0 p-1 2"));
}

TEST_F(APagePurchaser, AnswersEachDialogOutcome)
{
    // A refused claim fails with 8050, whereas a missing payment id or a null response fails with
    // 0. An initiated payment is pending, and a status such as "waiting" reports nothing.
    const struct {
        const char* name;
        Value response;
        bool claimAccepted;
        std::vector<std::string> reports;
    } cases[] = {
        {"refused claim", Value::map({{"payment_id", "p"}, {"status", "completed"}}), false, {"failed 1 gems 8050"}},
        {"initiated", Value::map({{"payment_id", "p"}, {"status", "initiated"}}), false, {"pending 1 gems"}},
        {"other status", Value::map({{"payment_id", "p"}, {"status", "waiting"}}), false, {}},
        {"no payment id", Value::map({{"status", "completed"}}), false, {"failed 1 gems 0"}},
        {"no response", Value(), false, {"failed 1 gems 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // All rows share one purchaser and one delegate, so answers held from an earlier row must
        // go or they would be run again.
        delegate->claimAnswers.clear();
        purchaser->purchase(gems(), 1, 1);
        page->invoke("onPurchaseComplete", {c.response});
        // Rows that never reach a claim leave this list empty, and then claimAccepted has no
        // effect.
        for (const auto& answer : delegate->claimAnswers)
            answer(c.claimAccepted);
        EXPECT_EQ(reports, c.reports);
    }
}

TEST_F(APagePurchaser, LoadsTheBackendsRecordsAndFailsOnlyOnAPlainRefusal)
{
    purchaser->loadProductInfo({"gems"});
    purchaser->loadProductInfo({"gems"});
    purchaser->loadProductInfo({"gems"});
    purchaser->loadProductInfo({"gems"});
    // Four loads are open at once, and each has its own held answer. The answers below are then
    // given in request order.
    ASSERT_EQ(delegate->infoAnswers.size(), 4u);
    delegate->infoAnswers[0](true, Value::list({Value::map({{"id", "gems"}})}));
    delegate->infoAnswers[1](false, Value());
    // Success without a list, and refusal with an empty list, both report nothing. Four answers
    // therefore give two lines: the loaded record from the first and the failure from the second.
    delegate->infoAnswers[2](true, Value());
    delegate->infoAnswers[3](false, Value::list());
    EXPECT_THAT(reports, ElementsAre("loaded gems", "load failed"));
}

TEST(APageProductRecord, WritesItsPriceAfterTheCurrencySymbol)
{
    const auto product = gems();
    EXPECT_EQ(product->priceString(), "$5");
    EXPECT_EQ(product->platformProductId(), "fb_gems");
    // The record has a currency symbol but no code, and the absent code reads as nullopt, not as
    // an empty text.
    EXPECT_EQ(product->currencyCode(), std::nullopt);
    EXPECT_FALSE(product->unconsumed());
}

} // namespace
} // namespace tindrel::extensions::purchases
