/*
 * Drives the native extension with named calls and matches its later status events to the
 * callbacks that wait for them. Session callbacks wait in two lists, one for opens and one for
 * re-authorisations; graph requests and dialogs wait in _requests under a generated name, which
 * comes back as the event's code. onStatus sorts the events between these paths. Permissions and
 * the user id are cached, so checkPermissions and checkAuthStatus have to run before
 * hasPermissions and userID() can tell anything.
 */
#include "tindrel/extensions/facebook/Facebook.hpp"

#include <exception>

#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/extensions/DebugTrace.hpp"
#include "tindrel/extensions/facebook/FacebookEvents.hpp"

namespace tindrel::extensions::facebook {

using platform::runtime::Value;
using platform::runtime::ValueList;

namespace {
std::shared_ptr<Facebook>& slot()
{
    static std::shared_ptr<Facebook> wrapper;
    return wrapper;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

Value listOf(const social::IFacebook::Permissions& permissions)
{
    ValueList list;
    for (const auto& p : permissions)
        list.emplace_back(p);
    return Value::fromList(std::move(list));
}

const std::string TOKEN_MASK = "<token>";
} // namespace

Facebook::Facebook(std::shared_ptr<ExtensionContext> context) : _context(std::move(context))
{
    // Checked before the handler is set, so a refused second wrapper leaves the context's handler
    // as it was.
    if (slot())
        throw platform::runtime::Error(SINGLETON_ERROR);
    if (!_context) {
        log(NO_CONTEXT_ERROR);
        return;
    }
    _context->setStatusHandler([this](const StatusEvent& event) { onStatus(event); });
}

Facebook::~Facebook()
{
    // The handler captures this, and the shared context may live longer than the wrapper.
    if (_context)
        _context->setStatusHandler({});
}

std::shared_ptr<Facebook> Facebook::instance()
{
    if (!slot()) {
        auto context = ExtensionContext::createExtensionContext(EXTENSION_ID);
        // Nothing is stored without a context, so the next call tries to create one again.
        if (!context)
            return nullptr;
        // The slot is still empty while the constructor runs, which its singleton check needs; the
        // assignment comes afterwards.
        slot() = std::make_shared<Facebook>(std::move(context));
    }
    return slot();
}

void Facebook::destroyInstance()
{
    // Drops the run's share only; the wrapper ends, and gives up its handler, when the last holder
    // lets go.
    slot().reset();
}

Value Facebook::call(const std::string& name, const ValueList& args) const
{
    return _context ? _context->call(name, args) : Value();
}

void Facebook::log(const std::string& message) const
{
    if (!_logEnabled)
        return;
    std::string line = message;
    // Masks the token last remembered in _lastToken wherever it occurs in the line: with the token
    // "abc", "x=abc&y=abc" is written as "x=<token>&y=<token>".
    if (!_lastToken.empty())
        for (auto at = line.find(_lastToken); at != std::string::npos; at = line.find(_lastToken, at))
            line.replace(at, _lastToken.size(), TOKEN_MASK);
    DebugTrace::write("[Facebook] " + line);
}

void Facebook::init(const std::string&, const std::string& appID, const std::string& urlSchemeSuffix)
{
    call("init", {appID, urlSchemeSuffix});
}

bool Facebook::isSessionOpen() const
{
    return call("isSessionOpen").toBool();
}

std::string Facebook::accessToken() const
{
    const auto token = call("getAccessToken");
    if (!token.isString())
        return "";
    // An empty answer does not overwrite the remembered token, so log() can still mask the old one
    // after the session has closed.
    if (!token.toString().empty())
        _lastToken = token.toString();
    return token.toString();
}

double Facebook::expirationTimestamp() const
{
    return call("getExpirationTimestamp").toNumber();
}

std::string Facebook::getProfilePictureUrl(const std::string& id)
{
    // The fallback id is empty until checkAuthStatus has had its reply.
    return "https://" + GRAPH_HOST + "/" + (id.empty() ? userID() : id) + "/picture/";
}

void Facebook::openSession(const Permissions& permissions, const std::string& type, SessionCallback callback)
{
    // Queued before the call, so that a status raised during the call already finds it. An empty
    // callback is queued too and skipped when the answer comes.
    _openCallbacks.push_back(std::move(callback));
    call("openSessionWithPermissions", {listOf(permissions), type});
}

void Facebook::reauthorize(const Permissions& permissions, const std::string& type, SessionCallback callback)
{
    _reauthorizeCallbacks.push_back(std::move(callback));
    call("reauthorizeSessionWithPermissions", {listOf(permissions), type});
}

void Facebook::openSessionWithReadPermissions(const Permissions& permissions, SessionCallback callback)
{
    openSession(permissions, "read", std::move(callback));
}

void Facebook::openSessionWithPublishPermissions(const Permissions& permissions, SessionCallback callback)
{
    openSession(permissions, "publish", std::move(callback));
}

void Facebook::openSessionWithPermissions(const Permissions& permissions, SessionCallback callback)
{
    openSession(permissions, "readAndPublish", std::move(callback));
}

void Facebook::reauthorizeSessionWithReadPermissions(const Permissions& permissions, SessionCallback callback)
{
    reauthorize(permissions, "read", std::move(callback));
}

void Facebook::reauthorizeSessionWithPublishPermissions(const Permissions& permissions, SessionCallback callback)
{
    reauthorize(permissions, "publish", std::move(callback));
}

void Facebook::reauthorizeSessionWithPermissions(const Permissions&, const Permissions&, SessionCallback callback)
{
    if (callback)
        callback(false, false, REAUTHORIZE_NOT_SUPPORTED);
}

void Facebook::checkAuthStatus(AuthStatusCallback callback)
{
    _authStatusCallbacks.push_back(std::move(callback));
    // The user id is learned from a graph request for "me/". Capturing this is sound because the
    // callback is stored in _requests, which the wrapper owns.
    requestWithGraphPath("me/", Value(), "GET", [this](const Value& reply) {
        const auto id = reply.get("id");
        _userId = id.isNull() ? std::string() : id.toString();
        // One reply answers all the callers waiting by then, and a second reply may find none
        // left. The list is taken over first, so a callback that checks again is queued for the
        // next reply.
        auto callbacks = std::move(_authStatusCallbacks);
        _authStatusCallbacks.clear();
        for (const auto& c : callbacks)
            if (c)
                c();
    });
}

void Facebook::closeSessionAndClearTokenInformation()
{
    call("closeSessionAndClearTokenInformation");
    // Sent as soon as the call returns; no status event is awaited.
    dispatchEventWith(FacebookEvents::LOGGED_OUT);
}

void Facebook::checkPermissions(SessionCallback callback)
{
    // The call's result is kept for hasPermissions, which answers false while it is not a map.
    _permissions = call("getPermissions");
    if (callback)
        callback(true, false, "");
}

bool Facebook::hasPermissions(const Permissions& permissions)
{
    if (!_permissions.isMap())
        return false;
    // A permission counts only when its entry is exactly true. An empty list passes once a map is
    // there.
    for (const auto& p : permissions)
        if (!_permissions.has(p) || _permissions.get(p) != Value(true))
            return false;
    return true;
}

void Facebook::getAppLikeStatus(SessionCallback)
{
    throw platform::runtime::Error("NOT IMPLEMENTED");
}

std::pair<Value, Value> Facebook::flatten(const Value& parameters)
{
    ValueList keys;
    ValueList values;
    if (parameters.isMap()) {
        for (const auto& [key, value] : parameters.asMap()) {
            // Other members are left out of both lists, so the positions keep matching: {a: "x",
            // b: "", c: 3} gives the keys [a] and the values ["x"].
            if (value.isString() && !value.toString().empty()) {
                keys.emplace_back(key);
                values.push_back(value);
            }
        }
    }
    return {Value::fromList(std::move(keys)), Value::fromList(std::move(values))};
}

std::string Facebook::registerCallback(ReplyCallback callback)
{
    // The time alone repeats within a millisecond: the running count keeps every name apart.
    const std::string name =
        std::to_string(platform::runtime::EpochClock::now()) + "_" + std::to_string(++_requestCount);
    // The name is made of numbers and an underscore, so onStatus cannot mistake it for a session
    // or logging code.
    _requests[name] = std::move(callback);
    return name;
}

void Facebook::requestWithGraphPath(const std::string& graphPath, const Value& parameters,
                                    const std::string& httpMethod, ReplyCallback callback)
{
    // Refused before the callback is registered: nothing is left in _requests and the callback is
    // not run.
    if (httpMethod != "GET" && httpMethod != "POST" && httpMethod != "DELETE") {
        log("ERROR - Invalid HTTP method: " + httpMethod + " (must be GET, POST or DELETE)");
        return;
    }
    const auto [keys, values] = flatten(parameters);
    // Registered before the call, because the name has to travel with it and an answer may arrive
    // while it runs.
    const auto name = registerCallback(std::move(callback));
    call("requestWithGraphPath", {graphPath, keys, values, httpMethod, name});
}

void Facebook::dialog(const std::string& method, const Value& parameters, ReplyCallback callback, bool allowNativeUI,
                      bool)
{
    const auto [keys, values] = flatten(parameters);
    const auto name = registerCallback(std::move(callback));
    call("dialog", {method, keys, values, name, allowNativeUI});
}

void Facebook::publishInstall(const std::string& appId)
{
    call("publishInstall", {appId});
}

void Facebook::onApplicationInvoked(const std::string& manufacturer, const ValueList& arguments)
{
    if (!contains(manufacturer, "iOS") || arguments.empty() || !arguments.front().isString())
        return;
    const auto url = arguments.front().toString();
    // rfind from position 0 tests the beginning alone: "fb12:" passes, "xfb12:" does not.
    if (url.rfind("fb", 0) == 0)
        call("handleOpenURL", {url});
}

void Facebook::onStatus(const StatusEvent& event)
{
    const std::string level = event.level.value_or("");
    // The order decides: a code that contains "SESSION" is a session result whatever else it
    // holds, "LOGGING" must match exactly, and the rest are looked up as request names. An unknown
    // code is dropped.
    if (contains(event.code, "SESSION"))
        onSessionStatus(event.code, level);
    else if (event.code == "LOGGING")
        log(level);
    else if (_requests.count(event.code))
        onReply(event.code, level);
}

void Facebook::onSessionStatus(const std::string& code, const std::string& level)
{
    // The outcome is read from parts of the code. The level serves as error text only when the
    // code contains "ERROR"; a cancelled session has success false and, without that part, an
    // empty error.
    const bool success = contains(code, "SUCCESS");
    const bool cancelled = contains(code, "CANCEL");
    const std::string error = contains(code, "ERROR") ? level : std::string();
    // Callbacks run from a local list, so one that starts another session adds to the member list
    // without disturbing this loop.
    std::vector<SessionCallback> answered;
    if (contains(code, "OPEN"))
        answered = std::move(_openCallbacks);
    else if (contains(code, "REAUTHORIZE"))
        answered = std::move(_reauthorizeCallbacks);
    _openCallbacks.clear();
    _reauthorizeCallbacks.clear();
    for (const auto& callback : answered)
        if (callback)
            callback(success, cancelled, error);
    // Goes out after the callbacks; a cancelled session also counts as LOGIN_FAILED.
    dispatchEventWith(success ? FacebookEvents::LOGIN_SUCCESS : FacebookEvents::LOGIN_FAILED);
}

void Facebook::onReply(const std::string& name, const std::string& level)
{
    // The name must be in _requests, as onStatus has checked, since the iterator is used without a
    // test.
    const auto it = _requests.find(name);
    const auto callback = std::move(it->second);
    // Removed before it runs, so a callback answers once and may itself send new requests.
    _requests.erase(it);
    if (!callback)
        return;
    Value reply;
    try {
        reply = Value::parse(level);
    } catch (const std::exception& e) {
        accessToken(); // so that the line below cannot show it
        log(std::string("ERROR - ") + e.what());
        // A reply that cannot be parsed still answers the caller, with an empty Value.
        callback(Value());
        return;
    }
    const auto token = call("getAccessToken");
    // A map reply gets the current token as an extra "accessToken" member; other replies pass
    // unchanged. The token is remembered as well, so that log() can mask it.
    if (token.isString() && reply.isMap()) {
        if (!token.toString().empty())
            _lastToken = token.toString();
        reply.set("accessToken", token);
    }
    callback(reply);
}

} // namespace tindrel::extensions::facebook
