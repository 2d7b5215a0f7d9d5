/*
 * Keeps the last accepted reply and hands the whole response to its authenticator on demand;
 * storing and checking are separate steps, and setParams does not run the check.
 */
#include "tindrel/remote/http/Response.hpp"

#include "tindrel/remote/http/Authenticator.hpp"

namespace tindrel::remote::http {

Response::Response(std::shared_ptr<Authenticator> authenticator, std::any userData)
    : _authenticator(std::move(authenticator)), _userData(std::move(userData))
{
}

bool Response::setParams(const platform::runtime::Value& value)
{
    _params = value;
    return true;
}

bool Response::authenticate()
{
    if (!_authenticator)
        return true;
    return _authenticator->authenticateResponse(*this);
}

} // namespace tindrel::remote::http
