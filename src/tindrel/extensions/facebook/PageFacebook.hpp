#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tindrel/social/IFacebook.hpp"

namespace tindrel::extensions::facebook {

/// The social platform driven through the web page that hosts the game, where there is one and
/// the platform's extension is absent. Each operation calls one page function of the platform's
/// web interface ("FB.getLoginStatus", "FB.login", "FB.logout", "FB.api", "FB.ui") with the game's
/// page element id first and everything else as data; the page answers through the game's entry
/// points ("onGetLoginStatus", "onLoginSuccess", "onLoginFailed", "onLoggedOut",
/// "onCheckPermissions", "onAppLikeStatusReceived", "onDialogResponse", "onPostToGraph"). Graph
/// requests and dialogs pass a request id that the page hands back with the response, so that each
/// caller gets its own. Every graph request is a post. It sends no events. Without a page (as on
/// the desktop) there is none.
class PageFacebook : public social::IFacebook {
  public:
    static inline const std::string GRAPH_HOST = "graph.facebook.com";
    static inline const std::string SINGLETON_ERROR =
        "This is a singleton, use Facebook.instance, do not call the constructor directly.";

    /// Throws while the run's wrapper exists.
    PageFacebook();
    ~PageFacebook() override;
    PageFacebook(const PageFacebook&) = delete;
    PageFacebook& operator=(const PageFacebook&) = delete;

    /// The run's wrapper, made on first use; null without a page.
    static std::shared_ptr<PageFacebook> instance();
    static bool supported();
    static void destroyInstance();

    bool isSupported() const override { return true; }
    bool logEnabled() const override { return _logEnabled; }
    void setLogEnabled(bool value) override { _logEnabled = value; }
    /// Keeps the ids and registers the entry points.
    void init(const std::string& gameID, const std::string& appID, const std::string& urlSchemeSuffix = "") override;
    /// While a non-empty user id is known.
    bool isSessionOpen() const override { return !_userId.empty(); }
    std::string accessToken() const override { return _accessToken; }
    std::string userID() const override { return _userId; }
    double expirationTimestamp() const override { return _expiresIn; }
    std::string getProfilePictureUrl(const std::string& id = "") override;
    void openSessionWithReadPermissions(const Permissions& permissions, SessionCallback callback = {}) override;
    void openSessionWithPublishPermissions(const Permissions& permissions, SessionCallback callback = {}) override;
    void openSessionWithPermissions(const Permissions& permissions, SessionCallback callback = {}) override;
    void reauthorizeSessionWithReadPermissions(const Permissions& permissions, SessionCallback callback = {}) override;
    void reauthorizeSessionWithPublishPermissions(const Permissions& permissions,
                                                  SessionCallback callback = {}) override;
    void reauthorizeSessionWithPermissions(const Permissions& readPermissions, const Permissions& writePermissions,
                                           SessionCallback callback = {}) override;
    void checkAuthStatus(AuthStatusCallback callback) override;
    void closeSessionAndClearTokenInformation() override;
    void checkPermissions(SessionCallback callback) override;
    bool hasPermissions(const Permissions& permissions) override;
    /// Answers whether the player is a fan of the application's page.
    void getAppLikeStatus(SessionCallback callback) override;
    void requestWithGraphPath(const std::string& graphPath, const platform::runtime::Value& parameters = {},
                              const std::string& httpMethod = "GET", ReplyCallback callback = {}) override;
    void dialog(const std::string& method, const platform::runtime::Value& parameters = {}, ReplyCallback callback = {},
                bool allowNativeUI = true, bool autoPublish = false) override;
    void publishInstall(const std::string&) override {}

  private:
    void login(const Permissions& permissions, SessionCallback callback);
    void call(const std::string& function, platform::runtime::ValueList args);
    std::string registerReply(ReplyCallback callback);
    void onLoginStatus(const platform::runtime::Value& response);
    void answerLogins(bool success);
    void clearStatus();
    void onReply(const platform::runtime::ValueList& args);

    bool _logEnabled = false;
    std::string _gameId;
    std::string _appId;
    std::string _accessToken;
    double _expiresIn = 0;
    std::string _userId;
    platform::runtime::Value _permissions;
    std::vector<SessionCallback> _loginCallbacks;
    std::vector<AuthStatusCallback> _authCallbacks;
    std::vector<SessionCallback> _permissionCallbacks;
    std::vector<SessionCallback> _likeCallbacks;
    std::map<std::string, ReplyCallback> _replies;
    std::uint64_t _requestCount = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tindrel::extensions::facebook
