#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/social/IFacebook.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::social {

class FacebookFriend;

/// The game's one entry to the social platform of the engine's slot, made on first use: it logs
/// the player in with the publish permission, keeps the player's friends from the graph (merged
/// by id at every refresh), hands out one friend at a time for an invitation, sends invitations
/// and wall posts, offers once per run to share a won mission, and answers graph and dialog
/// errors with re-authorisation, a retry prompt or an error dialog. With the platform that
/// answers at once it stays inert (always logged in, never a friend, never a share prompt, a
/// log-in answered as a success and a log-out that changes nothing); with no platform at all
/// (an engine not started) it is not available and every log-in fails.
class FacebookManager : public platform::display::EventDispatcher {
    struct Token {};

  public:
    using SessionCallback = tindrel::social::IFacebook::SessionCallback;
    using ReplyCallback = tindrel::social::IFacebook::ReplyCallback;
    using FriendPtr = std::shared_ptr<FacebookFriend>;
    using FriendList = std::vector<FriendPtr>;

    static inline const std::string LOGIN_SUCCESS = "LOGIN_SUCCESS";
    static inline const std::string LOGIN_FAILED = "LOGIN_FAILED";
    static inline const std::string LOGGED_OUT = "LOGGED_OUT";
    static inline const std::string PUBLISH_ACTIONS = "publish_actions";
    static inline const std::string INVITE_MESSAGE = "Come play Rivetfall with me!";
    /// The game's page in the platform's app centre, linked from wall posts.
    static inline const std::string APP_CENTRE_LINK = "https://www.facebook.com/appcenter/rivetfall";
    static inline const std::string NO_PLATFORM_ERROR = "No social platform";

    static constexpr std::int64_t FB_ERROR_OAUTH = 190;
    static constexpr std::int64_t FB_ERROR_API_SESSION = 102;
    static constexpr std::int64_t FB_ERROR_API_UNKNOWN = 1;
    static constexpr std::int64_t FB_ERROR_API_SERVICE = 2;
    static constexpr std::int64_t FB_ERROR_API_TOO_MANY_CALLS = 4;
    static constexpr std::int64_t FB_ERROR_API_USER_TOO_MANY_CALLS = 17;
    static constexpr std::int64_t FB_ERROR_API_PERMISSION_DENIED_A = 10;
    static constexpr std::int64_t FB_ERROR_API_PERMISSION_DENIED_B_START = 200;
    static constexpr std::int64_t FB_ERROR_API_PERMISSION_DENIED_B_END = 299;
    static constexpr std::int64_t FB_ERROR_SUBCODE_APP_NOT_INSTALLED = 458;
    static constexpr std::int64_t FB_ERROR_SUBCODE_USER_CHECKPOINTED = 459;
    static constexpr std::int64_t FB_ERROR_SUBCODE_PASSWORD_CHANGED = 460;
    static constexpr std::int64_t FB_ERROR_SUBCODE_EXPIRED = 463;
    static constexpr std::int64_t FB_ERROR_SUBCODE_UNCONFIRMED_USER = 464;
    static constexpr std::int64_t FB_ERROR_SUBCODE_INVALID_ACCESS_TOKEN = 467;
    static constexpr double ERROR_DIALOG_DELAY = 3.0;

    /// Over the engine's social-platform slot as it is now.
    explicit FacebookManager(Token);
    ~FacebookManager() override;

    static FacebookManager& instance();
    static bool exists();
    /// Forgets the manager; the next instance() is a fresh one.
    static void destroyInstance();
    /// Draws the friend picks from this source from now on (the manager's own by default).
    void setRandom(std::shared_ptr<tindrel::utils::IRandom> random) { _random = std::move(random); }

    /// Whether there is a social platform at all.
    bool isAvailable() const { return _platform != nullptr; }
    bool loggedIn() const;
    /// Opens a session with the publish permission (or takes the open one), refreshes the friends
    /// and checks the permission, then answers (true, false, ""); a failed or cancelled session
    /// answers as the platform did.
    void logIn(SessionCallback callback = {});
    void logOut();
    /// The friends, or none before a log-in.
    const std::optional<FriendList>& friends() const { return _friends; }
    /// The friend picked for the next invitation, counted as handed out; a new pick is made for
    /// next time. None once every friend has been handed out since the log-in.
    FriendPtr popNextFriendToInvite();
    void updateFriends(std::function<void()> onComplete = {});
    void inviteFriend(const FriendPtr& friendToInvite, SessionCallback onComplete = {});
    void wallPost(const std::string& messageId, const std::string& captionId, const std::string& descriptionId,
                  ReplyCallback onComplete = {});

    bool sharePermission() const { return _sharePermission; }
    bool askedToPost() const { return _askedToPost; }
    const FriendList& installedFriends() const { return _installedFriends; }
    const FriendList& notInstalledFriends() const { return _notInstalledFriends; }

    /// The graph error handling: a reply that is no error goes to onComplete; an error
    /// re-authorises (then retries), offers a retry, tells the player to log on, or shows the
    /// error.
    void handleGraphReply(const platform::runtime::Value& reply, const ReplyCallback& onComplete,
                          const std::function<void()>& retry);
    /// The dialog error handling of a dialog's reply.
    static void handleDialogReply(const platform::runtime::Value& reply, const SessionCallback& onComplete);

  private:
    void onPlatformEvent(platform::display::Event& event);
    void onMissionAttemptComplete(platform::display::Event& event);
    void startLoggedIn();
    void checkSharePermission(std::function<void()> then);
    void mergeFriends(const platform::runtime::Value& data);
    void splitInstalled();
    void pickNextInvite();

    std::shared_ptr<tindrel::social::IFacebook> _platform;
    platform::display::EventDispatcher* _platformEvents = nullptr;
    /// The platform that answers at once: the manager never asks it anything.
    bool _inert = false;
    bool _askedToPost = false;
    bool _sharePermission = false;
    std::optional<FriendList> _friends;
    std::optional<FriendList> _pickedFriends;
    FriendList _installedFriends;
    FriendList _notInstalledFriends;
    FriendPtr _nextInvite;
    std::shared_ptr<tindrel::utils::IRandom> _random;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace rivetfall::social
