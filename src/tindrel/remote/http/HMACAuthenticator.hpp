#pragma once
#include <cstdint>
#include <string>

#include "tindrel/remote/http/Authenticator.hpp"

namespace tindrel::remote::http {

/// Signs a parameter object with HMAC-SHA1: it adds "timestamp" (its own milliseconds since the
/// epoch, or the current time when they are -1) and "signature", the Base64 digest of the
/// object's signed form followed by the secret, keyed by the secret. It also checks replies
/// that carry "api_signature" the same way. The secret never leaves this object but as the key.
class HMACAuthenticator : public Authenticator {
public:
    explicit HMACAuthenticator(std::string secret, std::int64_t milliseconds = -1);

    /// Adds "timestamp" and "signature" to params itself and returns it.
    platform::runtime::Value signData(const platform::runtime::Value& params) override;
    bool authenticateResponse(Response& response) override;
    /// The signature of params as they stand (a "signature" already there is signed too).
    std::string createSignature(const platform::runtime::Value& params) const;

    /// HMAC-SHA1 of message keyed by key, in Base64 (28 characters).
    static std::string hmacSha1Base64(const std::string& key, const std::string& message);

private:
    std::string _secret;
    std::int64_t _milliseconds;
};

} // namespace tindrel::remote::http
