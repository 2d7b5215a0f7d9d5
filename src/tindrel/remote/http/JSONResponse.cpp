#include "tindrel/remote/http/JSONResponse.hpp"

#include "platform/runtime/Error.hpp"
#include "platform/runtime/JsonParseError.hpp"

namespace tindrel::remote::http {

bool JSONResponse::setParams(const platform::runtime::Value& value)
{
    const std::string text = value.toString();
    try {
        _params = platform::runtime::Value::parse(text, platform::runtime::SizeLimit::SERVER_REPLY);
        return true;
    } catch (const platform::runtime::JsonParseError& e) {
        _error = std::string(e.what()) + " : " + text;
        return false;
    } catch (const platform::runtime::DataError& e) {
        // Refused by its size, and too long to repeat in the error.
        _error = e.what();
        return false;
    }
}

} // namespace tindrel::remote::http
