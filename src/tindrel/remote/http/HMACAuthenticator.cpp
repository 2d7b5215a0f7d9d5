/*
 * Signs parameter objects and checks signed replies through one path: createSignature writes the
 * object with QueryWriter, appends the secret and hashes the result. With the secret "k", the
 * members b=2 and a=1 are hashed as "a=1&b=2k". Both operations edit the object they are given.
 */
#include "tindrel/remote/http/HMACAuthenticator.hpp"

#include <nettle/base64.h>
#include <nettle/hmac.h>

#include "platform/runtime/EpochClock.hpp"
#include "tindrel/remote/http/QueryWriter.hpp"
#include "tindrel/remote/http/Response.hpp"

namespace tindrel::remote::http {

using platform::runtime::Value;

HMACAuthenticator::HMACAuthenticator(std::string secret, std::int64_t milliseconds)
    : _secret(std::move(secret)), _milliseconds(milliseconds)
{
}

std::string HMACAuthenticator::hmacSha1Base64(const std::string& key, const std::string& message)
{
    hmac_sha1_ctx ctx;
    hmac_sha1_set_key(&ctx, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    hmac_sha1_update(&ctx, message.size(), reinterpret_cast<const std::uint8_t*>(message.data()));
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    hmac_sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
    // The 20 digest bytes encode to 28 characters with no terminating zero, hence the explicit
    // length below.
    char encoded[BASE64_ENCODE_RAW_LENGTH(SHA1_DIGEST_SIZE)];
    base64_encode_raw(encoded, SHA1_DIGEST_SIZE, digest);
    return std::string(encoded, sizeof encoded);
}

std::string HMACAuthenticator::createSignature(const Value& params) const
{
    QueryWriter writer;
    return hmacSha1Base64(_secret, writer.writeData(params) + _secret);
}

Value HMACAuthenticator::signData(const Value& params)
{
    if (!params.isMap())
        return params;
    // The timestamp goes in before the signature is computed, so it is covered by it. A configured
    // time of 0 is still used.
    params.set("timestamp", _milliseconds > -1 ? _milliseconds : platform::runtime::EpochClock::now());
    params.set("signature", createSignature(params));
    return params;
}

bool HMACAuthenticator::authenticateResponse(Response& response)
{
    const Value& params = response.params();
    if (!params.isMap() || !params.asMap().has("api_signature"))
        return false;
    const Value received = params.get("api_signature");
    // A signature cannot cover itself, so it is taken out for the computation and then put back
    // for later readers of the response.
    params.asMap().erase("api_signature");
    const std::string computed = createSignature(params);
    params.set("api_signature", received);
    return received.isString() && received.asString() == computed;
}

} // namespace tindrel::remote::http
