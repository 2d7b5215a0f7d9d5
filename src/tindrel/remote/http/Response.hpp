#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::remote::http {

class Authenticator;

/// The reply of a Request as its caller receives it: the accepted content, the error text of a
/// failure, an optional authenticator for checking the reply, and whatever the caller attached
/// (handed back unchanged). The caller owns the response; it outlives the request.
class Response {
public:
    explicit Response(std::shared_ptr<Authenticator> authenticator = nullptr, std::any userData = {});
    virtual ~Response() = default;

    /// Stores the reply and accepts it; subclasses read it first and may refuse it.
    virtual bool setParams(const platform::runtime::Value& value);

    const platform::runtime::Value& params() const { return _params; }
    const std::any& userData() const { return _userData; }
    const std::optional<std::string>& error() const { return _error; }
    void setError(std::optional<std::string> error) { _error = std::move(error); }

    /// The authenticator's check of this response; true without an authenticator.
    bool authenticate();

protected:
    platform::runtime::Value _params;
    std::optional<std::string> _error;

private:
    std::shared_ptr<Authenticator> _authenticator;
    std::any _userData;
};

} // namespace tindrel::remote::http
