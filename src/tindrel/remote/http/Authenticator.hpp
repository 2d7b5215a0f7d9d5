#pragma once
#include "platform/runtime/Value.hpp"

namespace tindrel::remote::http {

class Request;
class Response;

/// Base of the signers of requests and checkers of replies. It holds no state; subclasses that
/// leave an operation out raise an error when it is used.
class Authenticator {
public:
    virtual ~Authenticator() = default;

    /// signData of the request's parameters; its result is what the writer writes.
    platform::runtime::Value signRequest(Request& request);
    virtual platform::runtime::Value signData(const platform::runtime::Value& params);
    virtual bool authenticateResponse(Response& response);
};

} // namespace tindrel::remote::http
