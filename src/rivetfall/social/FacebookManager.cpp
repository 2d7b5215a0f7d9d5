/*
 * Runs the player's session with the social platform and the friend list, invitations and wall
 * posts that depend on it. A log-in creates empty lists, requests the friends, then checks the
 * publish permission; each friends reply is merged, split by installed state and used to pick an
 * invitation if none is waiting. Graph replies pass through one error handler, which may run a
 * retry closure that repeats the request. Callbacks that use the manager hold a weak pointer to
 * _alive and do nothing once it has expired.
 */
#include "rivetfall/social/FacebookManager.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/social/FacebookFriend.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/social/NoPlatform.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::social {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using rivetfall::ui::RivetfallDialogUtil;
using tindrel::events::GlobalEventBus;
using tindrel::utils::Localization;

namespace {

// Returned by reference so that instance() can fill, and destroyInstance() empty, the same
// pointer.
std::unique_ptr<FacebookManager>& slot()
{
    static std::unique_ptr<FacebookManager> manager;
    return manager;
}

// One list serves both adding and removing the listeners, so the two loops cannot drift apart.
const std::vector<std::string>& loginEvents()
{
    static const std::vector<std::string> names{FacebookManager::LOGIN_SUCCESS, FacebookManager::LOGIN_FAILED,
                                                FacebookManager::LOGGED_OUT};
    return names;
}

void errorDialog(const Value& error)
{
    RivetfallDialogUtil::oneButtonDialog("FACEBOOK_ERROR_MESSAGE", Value::map({{"error", error}}), "FACEBOOK_ERROR_OK");
}

} // namespace

FacebookManager::FacebookManager(Token)
    : _platform(tindrel::Engine::socialPlatform()),
      _random(std::make_shared<tindrel::utils::Random>(std::random_device{}()))
{
    // Registered before the early return below, so the destructor's removal has a match whichever
    // platform is present.
    GlobalEventBus::addEventListener(events::RivetfallEvents::MISSION_ATTEMPT_COMPLETE,
                                     EventListener::member(this, &FacebookManager::onMissionAttemptComplete));
    _askedToPost = false;
    // With no platform the cast also gives null and _inert stays false, which is why the next test
    // checks both.
    _inert = std::dynamic_pointer_cast<tindrel::social::NoPlatform>(_platform) != nullptr;
    if (!_platform || _inert)
        return;
    const auto* record = tindrel::Engine::platformProperties();
    _platform->init("", record ? record->socialPlatformAppId.value_or("") : std::string());
    _platformEvents = dynamic_cast<platform::display::EventDispatcher*>(_platform.get());
    // The platform need not be an event dispatcher; if it is not, the pointer stays null and no
    // log-in events are relayed.
    if (_platformEvents)
        for (const auto& name : loginEvents())
            _platformEvents->addEventListener(name, EventListener::member(this, &FacebookManager::onPlatformEvent));
    // A session can already be open at start, so the friends and the permission are fetched
    // without waiting for logIn().
    if (_platform->isSessionOpen()) {
        startLoggedIn();
        checkSharePermission({});
    }
}

FacebookManager::~FacebookManager()
{
    // Goes first, so a callback that arrives from here on finds the manager expired.
    _alive.reset();
    GlobalEventBus::removeEventListener(events::RivetfallEvents::MISSION_ATTEMPT_COMPLETE,
                                        EventListener::member(this, &FacebookManager::onMissionAttemptComplete));
    if (_platformEvents)
        for (const auto& name : loginEvents())
            _platformEvents->removeEventListener(name, EventListener::member(this, &FacebookManager::onPlatformEvent));
}

FacebookManager& FacebookManager::instance()
{
    // The private Token keeps outside code from calling the public constructor, which has to be
    // public for make_unique.
    if (!slot())
        slot() = std::make_unique<FacebookManager>(Token{});
    return *slot();
}

bool FacebookManager::exists()
{
    return slot() != nullptr;
}

void FacebookManager::destroyInstance()
{
    slot().reset();
}

bool FacebookManager::loggedIn() const
{
    return _platform && _platform->isSessionOpen();
}

// Passes on the event's type only; listeners on the manager get none of the platform event's data.
void FacebookManager::onPlatformEvent(Event& event)
{
    dispatchEventWith(event.type());
}

void FacebookManager::startLoggedIn()
{
    // The empty list must exist before the request, since mergeFriends() ignores a reply while
    // _friends is unset. Clearing the picks makes each friend available for invitation again.
    _friends = FriendList{};
    _pickedFriends = FriendList{};
    updateFriends();
}

void FacebookManager::checkSharePermission(std::function<void()> then)
{
    const std::weak_ptr<bool> alive = _alive;
    _platform->checkPermissions([this, alive, then = std::move(then)](bool, bool, const std::string&) {
        if (alive.expired())
            return;
        // The answer's own arguments are ignored and the permission is read from the platform
        // instead. The continuation runs whether or not it was granted, so a log-in still succeeds
        // without it.
        _sharePermission = _platform->hasPermissions({PUBLISH_ACTIONS});
        if (then)
            then();
    });
}

void FacebookManager::logIn(SessionCallback callback)
{
    if (!_platform) {
        tindrel::utils::Debugger::log(this, "No social platform: the log-in is not available");
        dispatchEventWith(LOGIN_FAILED);
        if (callback)
            callback(false, false, NO_PLATFORM_ERROR);
        return;
    }
    if (_inert) {
        // The session is always open and has no friends: nothing to load, nothing to check.
        if (callback)
            callback(true, false, "");
        return;
    }
    const std::weak_ptr<bool> alive = _alive;
    auto onSession = [this, alive, callback](bool success, bool userCancelled, const std::string& error) {
        if (alive.expired())
            return;
        // A cancelled session counts as no log-in even if it is reported as a success; the friends
        // and the permission are then left alone.
        if (!success || userCancelled) {
            if (callback)
                callback(success, userCancelled, error);
            return;
        }
        // The friends request is only started here; the log-in callback waits for the permission
        // check, not for the friends, so the list may still be empty when it runs.
        startLoggedIn();
        checkSharePermission([callback] {
            if (callback)
                callback(true, false, "");
        });
    };
    // An open session takes the same path as a new one, so calling logIn() again starts the lists
    // afresh.
    if (!_platform->isSessionOpen())
        _platform->openSessionWithPermissions({PUBLISH_ACTIONS}, onSession);
    else
        onSession(true, false, "");
}

void FacebookManager::logOut()
{
    if (!loggedIn() || _inert)
        return;
    _platform->closeSessionAndClearTokenInformation();
    // Unsetting the list, rather than emptying it, is what makes a friends reply still on its way
    // change nothing.
    _friends.reset();
    _pickedFriends.reset();
    _nextInvite.reset();
    _installedFriends.clear();
    _notInstalledFriends.clear();
}

// With no platform or an inert one, onComplete runs at once. Otherwise it runs after a reply
// without an error has been merged; on an error it waits for a retry that succeeds, and may not
// run at all.
void FacebookManager::updateFriends(std::function<void()> onComplete)
{
    if (!_platform || _inert) {
        if (onComplete)
            onComplete();
        return;
    }
    const std::weak_ptr<bool> alive = _alive;
    auto retry = [this, alive, onComplete] {
        if (!alive.expired())
            updateFriends(onComplete);
    };
    _platform->requestWithGraphPath("me/friends", Value::map({{"fields", "first_name,last_name,installed,picture"}}),
                                    "GET", [this, alive, onComplete, retry](const Value& reply) {
                                        if (alive.expired())
                                            return;
                                        // The closure below can use this without its own check
                                        // because handleGraphReply() calls it at once, while the
                                        // manager is known to be alive.
                                        handleGraphReply(
                                            reply,
                                            [this, onComplete](const Value& answer) {
                                                mergeFriends(answer.get("data"));
                                                splitInstalled();
                                                // A pick that is already waiting stays through a
                                                // refresh, so the friend whose portrait is loading
                                                // is not swapped for another.
                                                if (!_nextInvite)
                                                    pickNextInvite();
                                                if (onComplete)
                                                    onComplete();
                                            },
                                            retry);
                                    });
}

void FacebookManager::mergeFriends(const Value& data)
{
    // No friends list (a reply after a logout) or no list in the reply: nothing changes.
    if (!_friends || !data.isList())
        return;
    // Starts as everyone known, and each friend found in the reply is struck off; whoever is left
    // has gone. With A and B known and a reply of B and C, B is struck off, C is added and A is
    // erased, leaving B and C.
    FriendList removal = *_friends;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const Value entry = data.at(i);
        if (!entry.isMap())
            continue;
        const std::string id = entry.get("id").isNull() ? std::string() : entry.get("id").toString();
        // A known friend keeps its object and is updated in place. The picked list compares
        // pointers, so a new object for the same id would make that friend eligible for an
        // invitation again.
        const auto known =
            std::find_if(_friends->begin(), _friends->end(), [&id](const FriendPtr& f) { return f->id() == id; });
        if (known == _friends->end()) {
            _friends->push_back(std::make_shared<FacebookFriend>(entry));
            continue;
        }
        // An id that appears twice in the reply, or was added by this same reply, is no longer on
        // the removal list; erasing the end iterator would be undefined behaviour, hence the
        // check.
        if (const auto onList = std::find(removal.begin(), removal.end(), *known); onList != removal.end())
            removal.erase(onList);
        (*known)->update(entry);
    }
    std::erase_if(*_friends, [&removal](const FriendPtr& f) {
        return std::find(removal.begin(), removal.end(), f) != removal.end();
    });
}

void FacebookManager::splitInstalled()
{
    _installedFriends.clear();
    _notInstalledFriends.clear();
    if (!_friends)
        return;
    for (const auto& f : *_friends)
        (f->installed() ? _installedFriends : _notInstalledFriends).push_back(f);
}

FacebookManager::FriendPtr FacebookManager::popNextFriendToInvite()
{
    FriendPtr result = _nextInvite;
    if (result) {
        if (!_pickedFriends)
            _pickedFriends = FriendList{};
        // Must come before the next pick, or the friend just handed out could be drawn again.
        _pickedFriends->push_back(result);
    }
    _nextInvite.reset();
    pickNextInvite();
    return result;
}

void FacebookManager::pickNextInvite()
{
    _nextInvite.reset();
    if (!_friends)
        return;
    FriendList candidates;
    for (const auto& f : *_friends)
        if (!_pickedFriends || std::find(_pickedFriends->begin(), _pickedFriends->end(), f) == _pickedFriends->end())
            candidates.push_back(f);
    // Needed before the index is worked out: with no candidates, size() - 1 would wrap to a huge
    // number.
    if (candidates.empty())
        return;
    // Scales the draw to an index: with 4 candidates, a draw of 0.6 gives floor(2.4) = 2. The cap
    // at the last index covers a source that returns 1.0.
    const auto index = std::min(candidates.size() - 1,
                                static_cast<std::size_t>(std::floor(candidates.size() * _random->nextDouble())));
    _nextInvite = candidates[index];
    // Loading starts at the pick, not at the hand-out, which gives the portrait time to arrive
    // before the friend is shown.
    _nextInvite->loadPicture();
}

void FacebookManager::inviteFriend(const FriendPtr& friendToInvite, SessionCallback onComplete)
{
    if (!_platform || !friendToInvite)
        return;
    // The reply handler is static and the closure holds only the caller's callback, so an answer
    // after the manager is gone needs no _alive check.
    _platform->dialog("apprequests", Value::map({{"message", INVITE_MESSAGE}, {"to", friendToInvite->id()}}),
                      [onComplete](const Value& reply) { handleDialogReply(reply, onComplete); });
}

void FacebookManager::handleDialogReply(const Value& reply, const SessionCallback& onComplete)
{
    const Value* error = reply.isMap() ? reply.find("error") : nullptr;
    // Three outcomes: no error is a success, an error holding the text "null" is a cancel and
    // answers (false, true, ""), and any other error opens a dialog without calling onComplete.
    if (error && !(error->isString() && error->toString() == "null")) {
        errorDialog(*error);
        return;
    }
    if (!onComplete)
        return;
    if (error)
        onComplete(false, true, "");
    else
        onComplete(true, false, "");
}

void FacebookManager::wallPost(const std::string& messageId, const std::string& captionId,
                               const std::string& descriptionId, ReplyCallback onComplete)
{
    if (!_platform)
        return;
    const std::weak_ptr<bool> alive = _alive;
    // Copies the ids and the callback, since a retry can run long after the caller's strings are
    // gone.
    auto retry = [this, alive, messageId, captionId, descriptionId, onComplete] {
        if (!alive.expired())
            wallPost(messageId, captionId, descriptionId, onComplete);
    };
    _platform->requestWithGraphPath("me/feed",
                                    Value::map({{"link", APP_CENTRE_LINK},
                                                {"message", Localization::translate(messageId)},
                                                {"name", Localization::translate("FACEBOOK_RIVETFALL_NAME")},
                                                {"caption", Localization::translate(captionId)},
                                                {"description", Localization::translate(descriptionId)}}),
                                    "POST", [this, alive, onComplete, retry](const Value& reply) {
                                        if (!alive.expired())
                                            handleGraphReply(reply, onComplete, retry);
                                    });
}

void FacebookManager::handleGraphReply(const Value& reply, const ReplyCallback& onComplete,
                                       const std::function<void()>& retry)
{
    // An error is looked for only under the reply's "body"; a reply of any other shape goes to
    // onComplete as it is.
    const Value* body = reply.isMap() ? reply.find("body") : nullptr;
    const Value* error = body && body->isMap() ? body->find("error") : nullptr;
    if (!error) {
        if (onComplete)
            onComplete(reply);
        return;
    }
    // A missing code becomes 0, which matches none of the cases below and so reaches the plain
    // error dialog. A missing subcode becomes -1, which has a meaning of its own in the next test.
    const std::int64_t code = error->get("code").isNull() ? 0 : error->get("code").toInt();
    const Value subcodeValue = error->get("error_subcode");
    const std::int64_t subcode = subcodeValue.isNull() ? -1 : subcodeValue.toInt();
    const bool oauth = code == FB_ERROR_OAUTH || code == FB_ERROR_API_SESSION;
    const auto oneOf = [](std::int64_t value, std::initializer_list<std::int64_t> set) {
        return std::find(set.begin(), set.end(), value) != set.end();
    };
    // Code 250 falls in the permission range and qualifies whatever its subcode. Code 190
    // qualifies with subcode 463 or with none; with 459 it goes on to the log-on message, and with
    // an unlisted subcode to the error dialog at the end.
    const bool reauthorise =
        code == FB_ERROR_API_PERMISSION_DENIED_A ||
        (code >= FB_ERROR_API_PERMISSION_DENIED_B_START && code <= FB_ERROR_API_PERMISSION_DENIED_B_END) ||
        (oauth &&
         (subcode == -1 || oneOf(subcode, {FB_ERROR_SUBCODE_APP_NOT_INSTALLED, FB_ERROR_SUBCODE_PASSWORD_CHANGED,
                                           FB_ERROR_SUBCODE_EXPIRED, FB_ERROR_SUBCODE_INVALID_ACCESS_TOKEN})));
    if (reauthorise) {
        _platform->reauthorizeSessionWithPublishPermissions(
            {PUBLISH_ACTIONS}, [retry](bool success, bool userCancelled, const std::string& message) {
                if (userCancelled)
                    return;
                if (!success) {
                    errorDialog(Value(message));
                    return;
                }
                if (retry)
                    retry();
            });
        return;
    }
    // These codes are left to the player: the request is repeated only if the retry button is
    // pressed.
    if (oneOf(code, {FB_ERROR_API_UNKNOWN, FB_ERROR_API_SERVICE, FB_ERROR_API_TOO_MANY_CALLS,
                     FB_ERROR_API_USER_TOO_MANY_CALLS})) {
        RivetfallDialogUtil::twoButtonDialog("FACEBOOK_WAIT_MESSAGE", {}, "FACEBOOK_ERROR_RETRY",
                                             "FACEBOOK_ERROR_CANCEL", retry, {}, ERROR_DIALOG_DELAY);
        return;
    }
    if (oauth && oneOf(subcode, {FB_ERROR_SUBCODE_USER_CHECKPOINTED, FB_ERROR_SUBCODE_UNCONFIRMED_USER})) {
        RivetfallDialogUtil::oneButtonDialog("FACEBOOK_USER_MUST_LOG_ON_MESSAGE", {}, "FACEBOOK_ERROR_OK", {},
                                             ERROR_DIALOG_DELAY);
        return;
    }
    // Whatever matched no case above is shown by its code alone.
    errorDialog(Value(code));
}

void FacebookManager::onMissionAttemptComplete(Event& event)
{
    const Value victory = event.data().get("victory");
    // An inert platform counts as logged in, but its permission is never checked, so
    // _sharePermission stays false and stops the prompt here.
    if (!loggedIn() || !(victory.isBool() && victory.asBool()) || !_sharePermission || _askedToPost)
        return;
    // Set when the prompt is shown, not when it is accepted, so declining also ends the offers for
    // this manager's lifetime. A lost mission returns earlier and does not use up the offer.
    _askedToPost = true;
    const Value missionName = event.data().get("missionName");
    const Value inserts = Value::map({{"missionName", missionName}});
    const std::weak_ptr<bool> alive = _alive;
    RivetfallDialogUtil::twoButtonDialog(
        "FACEBOOK_SHARE_WIN_PROMPT", {}, "FACEBOOK_SHARE_ACCEPT", "FACEBOOK_SHARE_DECLINE", [this, alive, inserts] {
            // The dialog may still be open when the manager is destroyed; accepting it then posts
            // nothing.
            if (alive.expired())
                return;
            wallPost(Localization::parse("FACEBOOK_SHARE_WIN_MESSAGE", inserts), "FACEBOOK_SHARE_WIN_CAPTION",
                     Localization::parse("FACEBOOK_SHARE_WIN_DESCRIPTION", inserts));
        });
}

} // namespace rivetfall::social
