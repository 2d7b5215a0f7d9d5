/*
 * Routes the signing of a request through the virtual signData, so a subclass changes how requests
 * are signed by overriding that alone; both virtual operations throw here until they are
 * overridden.
 */
#include "tindrel/remote/http/Authenticator.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/remote/http/Request.hpp"

namespace tindrel::remote::http {

platform::runtime::Value Authenticator::signRequest(Request& request)
{
    return signData(request.params());
}

platform::runtime::Value Authenticator::signData(const platform::runtime::Value&)
{
    throw platform::runtime::Error("Authenticator.signData must be overridden.");
}

bool Authenticator::authenticateResponse(Response&)
{
    throw platform::runtime::Error("Authenticator.authenticateResponse must be overridden.");
}

} // namespace tindrel::remote::http
