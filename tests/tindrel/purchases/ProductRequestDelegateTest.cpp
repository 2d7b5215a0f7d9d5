/*
 * Runs the delegate that asks the purchase backend for product information and claims payments,
 * over real HTTP against a loopback server. The fixture installs settings, platform record and
 * signed-in player in the engine, where the delegate looks them up. Replies are set per path, and
 * a network loop is pumped until the answer callback has run. The tests cover the form fields and
 * signature sent, which reply values count as yes, requests running side by side, and what is
 * refused or kept out of the log.
 */
#include "tindrel/purchases/ProductRequestDelegate.hpp"

#include <gmock/gmock.h>

#include "platform/runtime/NativeStage.hpp"
#include "support/NetworkLoop.hpp"
#include "support/PurchaseBackendTestServer.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/social/NoPlatform.hpp"
#include "tindrel/utils/LogCapture.hpp"

namespace tindrel::purchases {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing_support::NetworkLoop;
using testing_support::PurchaseBackendTestServer;

const std::string SECRET = "backend-secret";
const std::string TOKEN = "token-4711";

/// A player with a session token, so that the token's way can be followed.
struct SignedInPlatform : social::NoPlatform {
    std::string userID() const override { return "player-1"; }
    std::string accessToken() const override { return TOKEN; }
};

/// The delegate against the loopback backend, whose replies the test sets per path.
class AProductRequestDelegate : public ::testing::Test {
  protected:
    AProductRequestDelegate()
    {
        // The delegate, a member, already exists when this body runs, so it cannot have taken
        // these settings at construction; it has to read them when a request is made.
        properties.backendBaseUrl = server.baseUrl();
        record.backendSecret = SECRET;
        // The engine is given plain pointers to members of this fixture, so the destructor must
        // take them back before the members go.
        Engine::setProperties(&properties);
        Engine::setPlatformProperties(&record);
        Engine::setSocialPlatform(std::make_shared<SignedInPlatform>());
    }
    ~AProductRequestDelegate() override
    {
        Engine::setSocialPlatform(nullptr);
        Engine::setPlatformProperties(nullptr);
        Engine::setProperties(nullptr);
    }

    /// The product-information answer for a reply body.
    std::pair<bool, Value> infoFor(const std::string& body)
    {
        replies["/purchases/productInfo"] = body;
        // An empty optional means "no answer yet", which keeps a received false apart from
        // silence.
        std::optional<std::pair<bool, Value>> answer;
        delegate.requestProductInfo({"gems"}, [&](bool ok, const Value& products) { answer.emplace(ok, products); });
        EXPECT_TRUE(loop.pumpUntil([&] { return answer.has_value(); }));
        // If the wait ran out, the expectation above has already failed; the default pair merely
        // lets the test carry on without reading an empty optional.
        return answer.value_or(std::pair<bool, Value>{});
    }
    /// The claim answer for a reply body.
    bool claimFor(const std::string& body)
    {
        replies["/purchases/claim"] = body;
        std::optional<bool> answer;
        delegate.verifyPurchaseWithServer("pay-1", "gems", [&](bool accepted) { answer = accepted; });
        EXPECT_TRUE(loop.pumpUntil([&] { return answer.has_value(); }));
        // Without an answer this returns true, so a test that expects a refusal cannot pass by
        // mistake after a time-out.
        return answer.value_or(true);
    }

    // Declared before the server because the server's handler reads it; members are destroyed in
    // reverse order, so the map also outlives the server.
    std::map<std::string, std::string> replies;
    NetworkLoop loop;
    PurchaseBackendTestServer server{SECRET, [this](const std::string& path, const auto& params) {
                                         // The claim form has no productIds, so the lookup can
                                         // miss and must be tested before it->second is used.
                                         const auto it = params.find("productIds");
                                         // operator[] yields an empty body for a path that no test
                                         // has set.
                                         const auto body = replies[path];
                                         // "@IDS@" answers with the ids the request asked for.
                                         return body == "@IDS@" && it != params.end()
                                                    ? R"({"success":1,"products":)" + it->second + "}"
                                                    : body;
                                     }};
    // Declared before the properties, which take its address.
    platform::runtime::NativeStage stage{800, 480};
    TindrelProperties properties{true, &stage};
    PlatformProperties record{"android", "install-1"};
    ProductRequestDelegate delegate;
};

TEST_F(AProductRequestDelegate, PostsSignedFormsWithThePlayersIdAndToken)
{
    infoFor(R"({"success":1})");
    claimFor(R"({"product":{"success":true}})");
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].path, "/purchases/productInfo");
    // The ids travel as JSON text inside a single form field, not as repeated fields.
    EXPECT_EQ(received[0].params.at("productIds"), R"(["gems"])");
    EXPECT_EQ(received[0].params.at("platformID"), "player-1");
    EXPECT_EQ(received[0].params.at("accessToken"), TOKEN);
    EXPECT_EQ(received[1].path, "/purchases/claim");
    EXPECT_EQ(received[1].params.at("paymentId"), "pay-1");
    EXPECT_EQ(received[1].params.at("productId"), "gems");
    // The access token goes with the information request but must be absent from the claim.
    EXPECT_EQ(received[1].params.count("accessToken"), 0u);
    for (const auto& r : received)
        EXPECT_TRUE(r.signatureValid) << r.path;
}

TEST_F(AProductRequestDelegate, TakesOnlyTrueOneAndTheTextOneForYes)
{
    // Success and products are judged separately: {"success":0,"products":[]} is a refusal that
    // still hands over its list, while {"success":1} is a yes without one. Text that is not JSON
    // gives a refusal and no list.
    const struct {
        const char* info;
        bool success;
        bool products;
    } infos[] = {
        {R"({"success":"1","products":[]})", true, true},
        {R"({"success":1})", true, false},
        {R"({"success":true})", true, false},
        {R"({"success":"yes"})", false, false},
        {R"({"success":0,"products":[]})", false, true},
        {R"({})", false, false},
        {"not json", false, false},
    };
    for (const auto& c : infos) {
        SCOPED_TRACE(c.info);
        const auto [success, products] = infoFor(c.info);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(products.isList(), c.products);
    }
    // The flag is read from inside "product". A test for mere truthiness would accept the texts
    // "false" and "no" and the number 2, and so grant purchases the backend had turned down.
    const struct {
        const char* claim;
        bool accepted;
    } claims[] = {
        {R"({"product":{"success":true}})", true},
        {R"({"product":{"success":"1"}})", true},
        {R"({"product":{"success":1}})", true},
        {R"({"product":{"success":"false"}})", false},
        {R"({"product":{"success":"no"}})", false},
        {R"({"product":{"success":2}})", false},
        {R"({"product":{}})", false},
        {R"({})", false},
        {"<html>", false},
    };
    for (const auto& c : claims) {
        SCOPED_TRACE(c.claim);
        EXPECT_EQ(claimFor(c.claim), c.accepted);
    }
}

TEST_F(AProductRequestDelegate, AnswersEachOfTwoRequestsUnderWayWithItsOwnReply)
{
    // Makes the server echo the requested ids as products, so a reply handed to the wrong callback
    // shows: "first" would be paired with ["second"].
    replies["/purchases/productInfo"] = "@IDS@";
    std::vector<std::string> answers;
    for (const char* id : {"first", "second"})
        delegate.requestProductInfo({id}, [&answers, id](bool, const Value& products) {
            answers.push_back(std::string(id) + ":" + products.dump());
        });
    ASSERT_TRUE(loop.pumpUntil([&] { return answers.size() == 2; }));
    // Two requests under way may finish in either order, so the answers are sorted before
    // comparing.
    std::sort(answers.begin(), answers.end());
    EXPECT_THAT(answers, ElementsAre(R"(first:["first"])", R"(second:["second"])"));
}

TEST_F(AProductRequestDelegate, SendsNothingWithoutASecretAndSaysWhy)
{
    // Emptied after the fixture is set up; the delegate must notice it at the time of the request.
    record.backendSecret.clear();
    testing::LogCapture log;
    std::vector<std::string> answers;
    delegate.requestProductInfo({"gems"}, [&](bool ok, const Value&) { answers.push_back(ok ? "yes" : "no"); });
    delegate.verifyPurchaseWithServer("pay-1", "gems", [&](bool ok) { answers.push_back(ok ? "yes" : "no"); });
    // The loop has not been pumped, so both refusals must be given before the calls return.
    EXPECT_THAT(answers, ElementsAre("no", "no"));
    EXPECT_THAT(server.received(), IsEmpty());
    // One line for each refused request.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_THAT(log.lines[0], HasSubstr(ProductRequestDelegate::NO_SECRET_ERROR));
}

TEST_F(AProductRequestDelegate, WritesNeitherTheSecretNorTheTokenToTheLog)
{
    testing::LogCapture log;
    // An unreadable reply and an accepted claim take the log through both the failing and the
    // succeeding path. The information request is the one that carries the token.
    infoFor("not json");
    claimFor(R"({"product":{"success":true}})");
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
        EXPECT_EQ(line.find(SECRET), std::string::npos) << line;
    }
}

} // namespace
} // namespace tindrel::purchases
