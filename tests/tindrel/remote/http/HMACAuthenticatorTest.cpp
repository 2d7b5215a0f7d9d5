/*
 * Checks that signing puts a timestamp and then a signature into the object it is given, and that
 * a reply passes only while its api_signature fits its other parameters. The fixed vectors tie the
 * signature to the exact query form, so a change in key order, encoding or number format breaks
 * them. Replies are checked through Response, which holds the signer and asks it in
 * authenticate(). The base signer and writer are shown to throw until overridden.
 */
#include "tindrel/remote/http/HMACAuthenticator.hpp"

#include <gmock/gmock.h>

#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/remote/http/QueryWriter.hpp"
#include "tindrel/remote/http/Response.hpp"
#include "tindrel/remote/http/Writer.hpp"

namespace tindrel::remote::http {
namespace {

using platform::runtime::Value;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// 63 letters and digits, like the analytics application secret.
const std::string SECRET = "Xk7fE0dF6hB6oJ3hQ3kL6cN8tD1vK5zZ7kI1yU1eV9tU4qF3cP0zZ8vB0mG2sP6";

// Two vectors computed outside the program (Python's hmac, hashlib and base64): the form
// signed, and the signature, byte for byte.
TEST(HMACAuthenticator, SignsAPlainObjectAsTheFirstVectorGives)
{
    Value params = Value::map({{"name", "appUpdate"}, {"Source", "required"}, {"count", 3}});
    // The second argument takes the clock's place, which keeps the signature the same on every
    // run.
    HMACAuthenticator(SECRET, 1700000000123).signData(params);
    EXPECT_EQ(params.get("timestamp"), Value(1700000000123LL));
    EXPECT_EQ(params.get("signature"), Value("WmFIQS5NruOAnBFVCTANTMaQJE8="));
    // The signature entered the object after the form was signed, so it has to come out before the
    // rest can be compared with that form.
    params.asMap().erase("signature");
    EXPECT_EQ(QueryWriter().writeData(params), "count=3&name=appUpdate&Source=required&timestamp=1700000000123");
}

TEST(HMACAuthenticator, SignsARecordWithNestedValuesFlagsNullAndNonAsciiTextAsTheSecondVectorGives)
{
    Value params = Value::map({{"event", "award"},
                               {"user", Value::map({{"id", "u-1"}, {"level", 0}})},
                               {"statsUpdate", true},
                               {"itemName", "Bot Bucks & Co. (50% off!) ~*'"},
                               {"itemDisplayName", "Größe=1+1"},
                               {"amount", 2.5},
                               {"empty", Value()},
                               {"appId", "air.com.quorvane.Rivetfall"}});
    HMACAuthenticator(SECRET, 1700000000456).signData(params);
    EXPECT_EQ(params.get("signature"), Value("ilRrq6dSgpFr11ZO87Lr9G2uN3Q="));
    // Here the signature stays in: it sorts between itemName and statsUpdate, and its closing "="
    // is written as %3D.
    EXPECT_EQ(QueryWriter().writeData(params),
              "amount=2.5&appId=air.com.quorvane.Rivetfall&empty=null&event=award"
              "&itemDisplayName=Gr%C3%B6%C3%9Fe%3D1%2B1"
              "&itemName=Bot+Bucks+%26+Co.+%2850%25+off%21%29+%7E%2A%27"
              "&signature=ilRrq6dSgpFr11ZO87Lr9G2uN3Q%3D&statsUpdate=1&timestamp=1700000000456"
              "&user=%7B%22id%22%3A%22u-1%22%2C%22level%22%3A0%7D");
}

TEST(HMACAuthenticator, StampsTheCurrentTimeWhenItsMillisecondsAreMinusOne)
{
    platform::runtime::EpochClock::setSource([] { return std::int64_t{1234567}; });
    Value params = Value::map();
    HMACAuthenticator(SECRET).signData(params);
    // The source is static and would outlive this test, so later signers would be stamped 1234567
    // if it stayed installed.
    platform::runtime::EpochClock::setSource(nullptr);
    EXPECT_EQ(params.get("timestamp"), Value(1234567));
}

TEST(HMACAuthenticator, SignsASignatureAlreadyPresentWithTheRest)
{
    Value fresh = Value::map({{"a", 1}});
    Value resigned = Value::map({{"a", 1}, {"signature", "old"}});
    HMACAuthenticator(SECRET, 5).signData(fresh);
    HMACAuthenticator(SECRET, 5).signData(resigned);
    // The form signed holds the old signature as ordinary data: a=1, signature=old, timestamp=5.
    // Only then is "old" overwritten.
    Value expected = Value::map({{"a", 1}, {"signature", "old"}, {"timestamp", 5}});
    // createSignature adds no timestamp of its own, so the expected object carries the 5 itself
    // and this signer needs none.
    EXPECT_EQ(resigned.get("signature"), Value(HMACAuthenticator(SECRET).createSignature(expected)));
    EXPECT_NE(resigned.get("signature"), fresh.get("signature"));
}

TEST(HMACAuthenticator, PassesAnUntouchedReplyAndFailsOneWithoutOrWithAChangedSignature)
{
    auto signer = std::make_shared<HMACAuthenticator>(SECRET);
    Value reply = Value::map({{"success", true}, {"n", 1}});
    // The signature is computed before its key exists, so authenticate() has to leave
    // api_signature out when it computes the value again.
    reply.set("api_signature", signer->createSignature(reply));

    Response untouched(signer);
    untouched.setParams(reply.clone());
    EXPECT_TRUE(untouched.authenticate());
    EXPECT_TRUE(untouched.params().has("api_signature"));

    Value changed = reply.clone();
    changed.set("n", 2);
    Response tampered(signer);
    tampered.setParams(changed);
    EXPECT_FALSE(tampered.authenticate());

    Response unsigned_(signer);
    unsigned_.setParams(Value::map({{"success", true}}));
    EXPECT_FALSE(unsigned_.authenticate());

    // Without a signer there is nothing to check, and the reply passes.
    EXPECT_TRUE(Response().authenticate());
}

TEST(HMACAuthenticator, BaseSignerAndWriterSayTheyMustBeOverridden)
{
    Authenticator base;
    Response response;
    EXPECT_THAT([&] { base.authenticateResponse(response); },
                ThrowsMessage<platform::runtime::Error>(StrEq("Authenticator.authenticateResponse must be overridden.")));
    EXPECT_THAT([&] { base.signData(Value::map()); },
                ThrowsMessage<platform::runtime::Error>(StrEq("Authenticator.signData must be overridden.")));
    EXPECT_THAT([] { Writer().writeData(Value::map()); },
                ThrowsMessage<platform::runtime::Error>(StrEq("Writer.writeData must be overridden.")));
}

} // namespace
} // namespace tindrel::remote::http
