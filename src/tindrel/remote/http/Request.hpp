#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::runtime {
class UrlLoader;
class UrlSession;
} // namespace platform::runtime

namespace tindrel::remote::http {

class Authenticator;
class Response;
class Writer;

/// Sends a parameter object to a URL and hands the reply to the caller's callbacks. Before
/// sending, the authenticator (when there is one) signs the parameters, adding its members to
/// the caller's very object, and the writer (a QueryWriter unless given) writes the request
/// text. Made with std::make_shared, a sent request keeps itself alive until its first outcome
/// (the reply, an I/O error, a security error) and then disposes itself; a request without a
/// URL only warns. Callbacks never keep their owners alive (Callback).
class Request : public std::enable_shared_from_this<Request> {
public:
    static inline const std::string METHOD_POST = "POST";
    static inline const std::string METHOD_GET = "GET";
    static inline const std::string ERROR_STREAM = "streamError";
    static inline const std::string ERROR_SECURITY = "securityError";

    using ResponseCallback = platform::runtime::Callback<std::shared_ptr<Response>>;

    /// params is shared with the caller (signing writes into it); an empty method means POST.
    Request(std::string url, platform::runtime::Value params, std::shared_ptr<Response> response,
            std::string method = METHOD_POST, std::shared_ptr<Authenticator> authenticator = nullptr,
            std::shared_ptr<Writer> writer = nullptr);
    ~Request();

    void setOnSuccess(ResponseCallback callback) { _onSuccess = std::move(callback); }
    void setOnError(ResponseCallback callback) { _onError = std::move(callback); }

    const platform::runtime::Value& params() const { return _params; }
    const std::shared_ptr<Response>& response() const { return _response; }
    std::optional<std::string> getParam(const std::string& key) const;
    void setParam(const std::string& key, platform::runtime::Value value);

    /// Sends through the current URL session; without one the request fails as a stream error.
    void send();
    void send(platform::runtime::UrlSession& session);
    /// Closes the transfer and drops both callbacks; no outcome follows.
    void dispose();

private:
    void onComplete(const std::string& data);
    void onFailure(const std::string& error);

    std::string _url;
    platform::runtime::Value _params;
    std::shared_ptr<Response> _response;
    std::string _method;
    std::shared_ptr<Authenticator> _authenticator;
    std::shared_ptr<Writer> _writer;
    ResponseCallback _onSuccess;
    ResponseCallback _onError;
    std::unique_ptr<platform::runtime::UrlLoader> _loader;
    std::shared_ptr<Request> _self; // set while in flight
};

} // namespace tindrel::remote::http
