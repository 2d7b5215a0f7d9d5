#include "tindrel/remote/http/JSONResponse.hpp"

#include "platform/runtime/Error.hpp"

namespace tindrel::remote::http {

bool JSONResponse::setParams(const platform::runtime::Value& value)
{
    const std::string text = value.toString();
    try {
        _params = platform::runtime::Value::parse(text);
        return true;
    } catch (const platform::runtime::DataError& e) {
        _error = std::string(e.what()) + " : " + text;
        return false;
    }
}

} // namespace tindrel::remote::http
