/*
 * Runs Request against a local test server and checks which callback a reply ends in and what the
 * response then holds. A request signs its parameters, posts them as a form, hands the reply to
 * its JSONResponse and calls success or error depending on whether that worked. Nothing arrives
 * until the network loop is pumped, so the tests send first and then pump until the outcome or the
 * server's counters show the end. The remaining cases cover refused ports, foreign schemes, a
 * missing url and disposal in flight.
 */
#include "tindrel/remote/http/Request.hpp"

#include <gmock/gmock.h>

#include "platform/runtime/SizeLimit.hpp"
#include "support/NetworkLoop.hpp"
#include "support/TallyraTestServer.hpp"
#include "tindrel/remote/http/HMACAuthenticator.hpp"
#include "tindrel/remote/http/JSONResponse.hpp"
#include "tindrel/utils/LogCapture.hpp"

namespace tindrel::remote::http {
namespace {

using platform::runtime::Value;
using testing_support::NetworkLoop;
using testing_support::TallyraTestServer;
using Reply = TallyraTestServer::Reply;

const std::string SECRET = "secret";

/// Sends one signed request and records which callback ran with what.
struct Outcome {
    int successes = 0;
    int errors = 0;
    std::shared_ptr<Response> response;
    // Turns true with the first callback of either kind. The two counts are kept apart so that a
    // test can also see which one ran and that the other did not.
    bool done() const { return successes + errors > 0; }
};

// The callbacks write to the outcome by reference, so it must live until the transfer has ended.
// The local pointer to the request is gone on return and the callback still comes, so a caller
// need not hold the request while it is in flight.
void sendTo(const std::string& url, Outcome& outcome, Value params = Value::map({{"a", "b c"}}))
{
    auto response = std::make_shared<JSONResponse>();
    auto request = std::make_shared<Request>(url, params, response, Request::METHOD_POST,
                                             std::make_shared<HMACAuthenticator>(SECRET, 42));
    request->setOnSuccess(Request::ResponseCallback::keyed(&outcome, "ok", [&outcome](std::shared_ptr<Response> r) {
        ++outcome.successes;
        outcome.response = r;
    }));
    request->setOnError(Request::ResponseCallback::keyed(&outcome, "err", [&outcome](std::shared_ptr<Response> r) {
        ++outcome.errors;
        outcome.response = r;
    }));
    request->send();
}

class ARequest : public ::testing::Test {
protected:
    NetworkLoop loop;
    // Declared after the loop and therefore destroyed before it. It gets the same secret as the
    // signer, which lets it judge the signature of what it receives.
    TallyraTestServer server{SECRET};
    std::string url() const { return server.baseUrl() + "logEvent/"; }
};

TEST_F(ARequest, PostsTheSignedFormAndHandsTheParsedReplyToTheSuccessCallback)
{
    Outcome outcome;
    Value params = Value::map({{"a", "b c"}});
    sendTo(url(), outcome, params);
    ASSERT_TRUE(loop.pumpUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.response->params().get("success"), Value(true));
    // Signing wrote into the caller's own object.
    EXPECT_EQ(params.get("timestamp"), Value(42));
    const auto received = server.received().at(0);
    EXPECT_TRUE(received.signatureValid);
    // The form carries "b+c"; the server has already decoded it.
    EXPECT_EQ(received.params.at("a"), "b c");
    EXPECT_EQ(loop.session.activeTransfers(), 0u);
}

struct ReplyCase {
    const char* name;
    Reply reply;
    // Handed to the server along with the reply kind. The Html case leaves it empty and still
    // expects "<html>" in the error, so that text comes from the server.
    const char* body;
    bool success;
    // A regular expression that must match the whole error text; it is not read when success is
    // true.
    const char* error; ///< the response's error after a failure
};

class ARequestReply : public ARequest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ARequestReply, EndsInTheCallbackTheReplyDeserves)
{
    server.setReply(GetParam().reply, GetParam().body);
    // Keeps the hanging case short: its transfer ends by running into this limit.
    loop.session.setTimeoutMillis(300);
    Outcome outcome;
    sendTo(url(), outcome);
    ASSERT_TRUE(loop.pumpUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.successes, GetParam().success ? 1 : 0);
    EXPECT_EQ(outcome.errors, GetParam().success ? 0 : 1);
    if (!GetParam().success) {
        EXPECT_THAT(*outcome.response->error(), ::testing::MatchesRegex(GetParam().error));
    }
}

// Any JSON value counts as a success, not just an object, while a status of 500 fails whatever the
// body says.
INSTANTIATE_TEST_SUITE_P(
    Cases, ARequestReply,
    ::testing::Values(ReplyCase{"AJsonList", Reply::Body, "[1,2]", true, ""},
                      ReplyCase{"AJsonNumber", Reply::Body, "7", true, ""},
                      ReplyCase{"Html", Reply::Garbage, "", false, ".*parse error.* : <html>"},
                      ReplyCase{"Status500WithASuccessBody", Reply::Status500, "", false, "streamError"},
                      ReplyCase{"AHangPastTheTimeOut", Reply::Hang, "", false, "streamError"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AJSONResponse, RefusesAReplyLongerThanAServerReplyMayBeWithoutRepeatingIt)
{
    JSONResponse response;
    const std::size_t length = platform::runtime::SizeLimit::SERVER_REPLY.maxBytes + 1;
    // Brackets around length - 2 spaces make a valid empty list of 4194305 bytes, so only the
    // length can be the reason for the refusal.
    EXPECT_FALSE(response.setParams(Value("[" + std::string(length - 2, ' ') + "]")));
    EXPECT_EQ(response.error(), "Refused a server reply of 4194305 bytes: more than the 4194304 one may have");
}

TEST_F(ARequest, StoresAJsonListReplyUnchanged)
{
    server.setReply(Reply::Body, "[1,2]");
    Outcome outcome;
    sendTo(url(), outcome);
    ASSERT_TRUE(loop.pumpUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.response->params(), Value::list({1, 2}));
}

TEST_F(ARequest, ToAPortThatRefusesEndsAsAStreamError)
{
    // url() is read after the stop, so the case relies on baseUrl() still giving the address of
    // the closed port.
    server.stop();
    Outcome outcome;
    sendTo(url(), outcome);
    ASSERT_TRUE(loop.pumpUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(*outcome.response->error(), Request::ERROR_STREAM);
}

TEST_F(ARequest, ToASchemeOtherThanHttpEndsAsASecurityError)
{
    Outcome outcome;
    sendTo("file:///etc/hostname", outcome);
    ASSERT_TRUE(loop.pumpUntil([&] { return outcome.done(); }));
    EXPECT_EQ(*outcome.response->error(), Request::ERROR_SECURITY);
}

TEST_F(ARequest, WithoutAUrlWarnsAndCallsNothing)
{
    testing::LogCapture log;
    Outcome outcome;
    sendTo("", outcome);
    // Gives the loop one turn, so that a callback merely put off until then would be noticed.
    loop.pumpOnce();
    EXPECT_FALSE(outcome.done());
    EXPECT_THAT(log.lines, ::testing::ElementsAre("[WARNING][Request] No url supplied to request"));
    EXPECT_EQ(server.count(), 0u);
}

TEST_F(ARequest, WithOnlyAnErrorCallbackIgnoresASuccessfulReply)
{
    int errors = 0;
    auto request = std::make_shared<Request>(url(), Value::map(), std::make_shared<JSONResponse>());
    request->setOnError(Request::ResponseCallback::keyed(&errors, "e", [&errors](std::shared_ptr<Response>) { ++errors; }));
    request->send();
    // Both conditions are needed: the count rises when the server has the request, but only the
    // end of the transfer shows that the client has dealt with the reply. Checking errors earlier
    // would prove nothing.
    ASSERT_TRUE(loop.pumpUntil([&] { return server.count() == 1 && loop.session.activeTransfers() == 0; }));
    EXPECT_EQ(errors, 0);
}

TEST_F(ARequest, DisposedInFlightReportsNothing)
{
    server.setReply(Reply::Hang);
    Outcome outcome;
    auto request = std::make_shared<Request>(url(), Value::map(), std::make_shared<JSONResponse>());
    request->setOnError(Request::ResponseCallback::keyed(&outcome, "e", [&outcome](std::shared_ptr<Response>) { ++outcome.errors; }));
    request->send();
    // Waits until the request has reached the server, which then never answers, so dispose() meets
    // a transfer that is truly open.
    ASSERT_TRUE(loop.pumpUntil([&] { return server.count() == 1; }));
    request->dispose();
    EXPECT_EQ(loop.session.activeTransfers(), 0u);
    EXPECT_FALSE(outcome.done());
}

} // namespace
} // namespace tindrel::remote::http
