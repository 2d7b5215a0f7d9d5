/*
 * Sends one signed request and reports its outcome through the success or error callback. send
 * signs the parameters, writes them and starts a loader, whose handlers lead to onComplete or
 * onFailure; both dispose of the request when they end. While the load runs the request holds a
 * shared pointer to itself, and dispose releases it.
 */
#include "tindrel/remote/http/Request.hpp"

#include "platform/runtime/UrlLoader.hpp"
#include "tindrel/remote/http/Authenticator.hpp"
#include "tindrel/remote/http/QueryWriter.hpp"
#include "tindrel/remote/http/Response.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::remote::http {

using platform::runtime::Value;
using utils::Debugger;

// An empty method means METHOD_POST and a null writer means a QueryWriter; a null authenticator
// sends the parameters unsigned.
Request::Request(std::string url, Value params, std::shared_ptr<Response> response, std::string method,
                 std::shared_ptr<Authenticator> authenticator, std::shared_ptr<Writer> writer)
    : _url(std::move(url)), _params(std::move(params)), _response(std::move(response)),
      _method(method.empty() ? METHOD_POST : std::move(method)), _authenticator(std::move(authenticator)),
      _writer(writer ? std::move(writer) : std::make_shared<QueryWriter>())
{
}

Request::~Request() = default;

std::optional<std::string> Request::getParam(const std::string& key) const
{
    if (!_params.isMap() || !_params.has(key))
        return std::nullopt;
    return _params.get(key).toString();
}

// Parameters that are not an object are dropped for a fresh one, since only an object can hold the
// key.
void Request::setParam(const std::string& key, Value value)
{
    if (!_params.isMap())
        _params = Value::map();
    _params.set(key, std::move(value));
}

void Request::send()
{
    if (auto* session = platform::runtime::UrlSession::current()) {
        send(*session);
        return;
    }
    // Without a session the request fails as a stream error, but an empty url is still tested
    // first, so it ends without a callback here too.
    if (_url.empty()) {
        Debugger::logWarning(this, "No url supplied to request");
        dispose();
        return;
    }
    onFailure(ERROR_STREAM);
}

void Request::send(platform::runtime::UrlSession& session)
{
    if (_url.empty()) {
        Debugger::logWarning(this, "No url supplied to request");
        dispose();
        return;
    }
    Value data = _params;
    if (_authenticator)
        data = _authenticator->signRequest(*this);
    platform::runtime::UrlRequest request;
    request.url = _url;
    request.method = _method;
    request.data = _writer->writeData(data);

    // Keeps the request alive until dispose, even if the caller lets go of it. When no shared
    // pointer owns the request this stays null, and the caller must keep it alive.
    _self = weak_from_this().lock();
    _loader = std::make_unique<platform::runtime::UrlLoader>(session);
    _loader->onComplete = [this](const std::string& text) { onComplete(text); };
    _loader->onIoError = [this](const std::string&) { onFailure(ERROR_STREAM); };
    _loader->onSecurityError = [this](const std::string&) { onFailure(ERROR_SECURITY); };
    _loader->load(request);
}

namespace {
// Disposes on every way out, a callback that throws included.
struct DisposeAtEnd {
    Request* request;
    ~DisposeAtEnd() { request->dispose(); }
};
} // namespace

void Request::onComplete(const std::string& data)
{
    // Held for the call: disposing drops the request's hold on itself.
    const auto keep = _self;
    // Declared after keep and so destroyed before it: dispose runs while the request is still
    // held.
    const DisposeAtEnd atEnd{this};
    if (_onSuccess && _response) {
        // A reply the response refuses goes to the error callback, with the reason that the
        // response recorded.
        if (_response->setParams(Value(data)))
            _onSuccess(_response);
        else if (_onError)
            _onError(_response);
    }
}

void Request::onFailure(const std::string& error)
{
    const auto keep = _self;
    const DisposeAtEnd atEnd{this};
    if (_onError && _response) {
        _response->setError(error);
        _onError(_response);
    }
}

void Request::dispose()
{
    // The handlers are cleared before close() so that a cancelled load cannot call back.
    if (_loader) {
        _loader->onComplete = nullptr;
        _loader->onIoError = nullptr;
        _loader->onSecurityError = nullptr;
        _loader->close();
    }
    // The loader may be the caller of this dispose: it is released with the request.
    _onSuccess = {};
    _onError = {};
    // This may drop the last hold on the request, so no member may be used after it.
    _self.reset();
}

} // namespace tindrel::remote::http
