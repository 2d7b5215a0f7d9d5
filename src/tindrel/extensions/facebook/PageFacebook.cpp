/*
 * Talks to the social platform through the web page that hosts the game. Calls go out over
 * PageBridge with the game id in front, and the page answers by invoking callbacks by name. init
 * stores the ids and registers those callbacks, so it has to come before the other operations.
 * Logins, status checks, permission checks and like queries wait in lists that are answered
 * together, while graph requests and dialogs are matched to their replies by id.
 */
#include "tindrel/extensions/facebook/PageFacebook.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/extensions/PageBridge.hpp"

namespace tindrel::extensions::facebook {

using platform::runtime::Value;
using platform::runtime::ValueList;

namespace {
std::shared_ptr<PageFacebook>& slot()
{
    static std::shared_ptr<PageFacebook> wrapper;
    return wrapper;
}

Value firstOf(const ValueList& args)
{
    return args.empty() ? Value() : args.front();
}

/// The record's members as texts, as the page's interface takes them.
Value textsOf(const Value& parameters)
{
    // Parameters that are not a map give an empty map. Texts pass unchanged, nested maps and lists
    // are dumped to text, and other values go through toString().
    auto texts = Value::map();
    if (parameters.isMap())
        for (const auto& [key, value] : parameters.asMap())
            texts.set(key, value.isString() ? value
                                            : Value(value.isMap() || value.isList() ? value.dump() : value.toString()));
    return texts;
}

template <class Callback, class... Args> void answerAll(std::vector<Callback>& callbacks, Args... args)
{
    // The list is emptied before the callbacks run, so one that queues itself again waits for the
    // next answer instead of changing the list being walked. Each callback gets its own copy of
    // the arguments.
    auto answered = std::move(callbacks);
    callbacks.clear();
    for (const auto& c : answered)
        if (c)
            c(args...);
}
} // namespace

PageFacebook::PageFacebook()
{
    if (slot())
        throw platform::runtime::Error(SINGLETON_ERROR);
}

PageFacebook::~PageFacebook() = default;

std::shared_ptr<PageFacebook> PageFacebook::instance()
{
    // Stays null until the bridge is available, and later calls try again. Once made, the wrapper
    // is returned without asking the bridge.
    if (!slot() && PageBridge::instance().isAvailable())
        slot() = std::make_shared<PageFacebook>();
    return slot();
}

bool PageFacebook::supported()
{
    // Asks the bridge alone and does not create the wrapper.
    return PageBridge::instance().isAvailable();
}

void PageFacebook::destroyInstance()
{
    slot().reset();
}

void PageFacebook::call(const std::string& function, ValueList args)
{
    // The page's functions take the game id first: the arguments {"onLoggedOut"} go out as the
    // game id followed by "onLoggedOut".
    args.insert(args.begin(), Value(_gameId));
    PageBridge::instance().call(function, args);
}

void PageFacebook::init(const std::string& gameID, const std::string& appID, const std::string&)
{
    _gameId = gameID;
    _appId = appID;
    auto& page = PageBridge::instance();
    // The handlers are handed to the page and capture this, so each also holds _alive weakly and
    // does nothing once that has expired.
    const std::weak_ptr<bool> alive = _alive;
    const auto entry = [this, alive, &page](const std::string& name, auto handler) {
        page.addCallback(name, [this, alive, handler](const ValueList& args) {
            if (!alive.expired())
                handler(*this, args);
        });
    };
    entry("onGetLoginStatus", [](PageFacebook& f, const ValueList& a) { f.onLoginStatus(firstOf(a)); });
    entry("onLoginSuccess", [](PageFacebook& f, const ValueList&) { f.answerLogins(true); });
    entry("onLoginFailed", [](PageFacebook& f, const ValueList&) {
        f.clearStatus();
        f.answerLogins(false);
    });
    // A logout also answers the logins still waiting, as failed.
    entry("onLoggedOut", [](PageFacebook& f, const ValueList&) {
        f.clearStatus();
        f.answerLogins(false);
    });
    entry("onCheckPermissions", [](PageFacebook& f, const ValueList& a) {
        // The permissions are the first element of the reply's "data" list. If that list is
        // missing or empty, the callers get the error text and the earlier _permissions stay.
        const auto data = firstOf(a).get("data");
        const bool ok = data.isList() && data.size() > 0;
        if (ok)
            f._permissions = data.at(0);
        answerAll(f._permissionCallbacks, ok, false, ok ? std::string() : std::string("error checking permissions"));
    });
    entry("onAppLikeStatusReceived", [](PageFacebook& f, const ValueList& a) {
        answerAll(f._likeCallbacks, firstOf(a).toBool(), false, std::string());
    });
    entry("onDialogResponse", [](PageFacebook& f, const ValueList& a) { f.onReply(a); });
    entry("onPostToGraph", [](PageFacebook& f, const ValueList& a) { f.onReply(a); });
}

std::string PageFacebook::getProfilePictureUrl(const std::string& id)
{
    return "https://" + GRAPH_HOST + "/" + (id.empty() ? _userId : id) + "/picture/";
}

void PageFacebook::login(const Permissions& permissions, SessionCallback callback)
{
    std::string scope;
    // Joins the names with commas and no trailing one: "a" and "b" give "a,b".
    for (const auto& p : permissions)
        scope += (scope.empty() ? "" : ",") + p;
    _loginCallbacks.push_back(std::move(callback));
    // The reply named here refreshes the stored status and answers status checks; the login
    // callback itself waits for onLoginSuccess, onLoginFailed or onLoggedOut.
    call("FB.login", {scope, "onGetLoginStatus"});
}

void PageFacebook::openSessionWithReadPermissions(const Permissions& p, SessionCallback c)
{
    // The open and re-authorise variants share one login, so the permission names alone tell the
    // page what is asked for.
    login(p, std::move(c));
}
void PageFacebook::openSessionWithPublishPermissions(const Permissions& p, SessionCallback c)
{
    login(p, std::move(c));
}
void PageFacebook::openSessionWithPermissions(const Permissions& p, SessionCallback c)
{
    login(p, std::move(c));
}
void PageFacebook::reauthorizeSessionWithReadPermissions(const Permissions& p, SessionCallback c)
{
    login(p, std::move(c));
}
void PageFacebook::reauthorizeSessionWithPublishPermissions(const Permissions& p, SessionCallback c)
{
    login(p, std::move(c));
}

void PageFacebook::reauthorizeSessionWithPermissions(const Permissions& readPermissions,
                                                     const Permissions& writePermissions, SessionCallback callback)
{
    auto all = readPermissions;
    // Read permissions come first, then write ones; a name in both lists is sent twice.
    all.insert(all.end(), writePermissions.begin(), writePermissions.end());
    login(all, std::move(callback));
}

void PageFacebook::checkAuthStatus(AuthStatusCallback callback)
{
    _authCallbacks.push_back(std::move(callback));
    call("FB.getLoginStatus", {"onGetLoginStatus"});
}

void PageFacebook::onLoginStatus(const Value& response)
{
    if (response.get("status") == Value("connected")) {
        const auto auth = response.get("authResponse");
        // A null token or user id is stored as empty text.
        _accessToken = auth.get("accessToken").isNull() ? std::string() : auth.get("accessToken").toString();
        _expiresIn = auth.get("expiresIn").toNumber();
        _userId = auth.get("userID").isNull() ? std::string() : auth.get("userID").toString();
    } else {
        // Any status but "connected" wipes the token, expiry and user id, so nothing of an earlier
        // session remains.
        clearStatus();
    }
    // Answered in both cases and without arguments; callers read the outcome from the wrapper.
    answerAll(_authCallbacks);
}

void PageFacebook::clearStatus()
{
    _accessToken.clear();
    _expiresIn = 0;
    _userId.clear();
}

void PageFacebook::answerLogins(bool success)
{
    answerAll(_loginCallbacks, success, false, std::string());
}

void PageFacebook::closeSessionAndClearTokenInformation()
{
    // The stored status stays until the page answers with onLoggedOut.
    call("FB.logout", {"onLoggedOut"});
}

void PageFacebook::checkPermissions(SessionCallback callback)
{
    _permissionCallbacks.push_back(std::move(callback));
    // The empty last argument takes the place of a reply id, since these answers go to the whole
    // waiting list.
    call("FB.api", {"/me/permissions", "get", Value::map(), "onCheckPermissions", ""});
}

bool PageFacebook::hasPermissions(const Permissions& permissions)
{
    if (!_permissions.isMap())
        return false;
    // A missing entry counts as not granted. An empty list passes once a permission map has
    // arrived.
    for (const auto& p : permissions)
        if (_permissions.get(p) != Value(true))
            return false;
    return true;
}

void PageFacebook::getAppLikeStatus(SessionCallback callback)
{
    _likeCallbacks.push_back(std::move(callback));
    call("FB.api", {"pages.isFan", "get", Value::map({{"page_id", _appId}}), "onAppLikeStatusReceived", ""});
}

std::string PageFacebook::registerReply(ReplyCallback callback)
{
    const auto id = std::to_string(++_requestCount);
    _replies[id] = std::move(callback);
    return id;
}

void PageFacebook::requestWithGraphPath(const std::string& graphPath, const Value& parameters, const std::string&,
                                        ReplyCallback callback)
{
    // The id travels as the last argument and is expected back as the second argument of the
    // reply.
    const auto id = registerReply(std::move(callback));
    call("FB.api", {graphPath, "post", textsOf(parameters), "onPostToGraph", id});
}

void PageFacebook::dialog(const std::string& method, const Value& parameters, ReplyCallback callback, bool,
                          bool autoPublish)
{
    auto record = textsOf(parameters);
    // Set after the conversion, so it replaces a "method" member in the caller's parameters.
    record.set("method", method);
    const auto id = registerReply(std::move(callback));
    // Auto-publishing posts the record straight to the feed instead of opening the page's dialog;
    // both ways answer through onDialogResponse.
    if (autoPublish)
        call("FB.api", {"/me/feed", "post", record, "onDialogResponse", id});
    else
        call("FB.ui", {record, "onDialogResponse", id});
}

void PageFacebook::onReply(const ValueList& args)
{
    // A reply without an id gets an empty one, which matches nothing because registered ids are
    // numbers; unknown or already answered ids are ignored too.
    const auto id = args.size() > 1 ? args[1].toString() : std::string();
    const auto it = _replies.find(id);
    if (it == _replies.end())
        return;
    const auto callback = std::move(it->second);
    // Removed before the callback runs, so it answers once and may send further requests.
    _replies.erase(it);
    if (callback)
        callback(firstOf(args));
}

} // namespace tindrel::extensions::facebook
