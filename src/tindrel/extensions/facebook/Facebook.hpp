#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/EventDispatcher.hpp"
#include "tindrel/extensions/ExtensionContext.hpp"
#include "tindrel/social/IFacebook.hpp"

namespace tindrel::extensions::facebook {

/// The social platform's wrapper over its native extension. Session opens and
/// re-authorisations, graph requests and dialogs are answered by the extension's later status
/// events; every session result is followed by "LOGIN_SUCCESS" or "LOGIN_FAILED" on the wrapper,
/// and every logout by "LOGGED_OUT". Every caller of a session operation is answered, also when a
/// second one starts before the first result; every graph request and dialog gets a callback name
/// of its own. The session token is never written to the log.
///
/// The one wrapper of the run comes from instance(); where the extension is absent (as on the
/// desktop) there is none and the engine takes the platform that answers at once.
class Facebook : public platform::display::EventDispatcher, public social::IFacebook {
  public:
    static inline const std::string EXTENSION_ID = "com.quorvane.tindrel.ane.facebook";
    static inline const std::string GRAPH_HOST = "graph.facebook.com";
    static inline const std::string SINGLETON_ERROR =
        "This is a singleton, use getInstance(), do not call the constructor directly.";
    static inline const std::string NO_CONTEXT_ERROR =
        "ERROR - Extension context is null. Please check if extension.xml is setup correctly.";
    static inline const std::string REAUTHORIZE_NOT_SUPPORTED =
        "reauthorizeSessionWithPermissions() method not supported on this platform";

    /// A wrapper over that context; throws while the run's wrapper exists.
    explicit Facebook(std::shared_ptr<ExtensionContext> context);
    ~Facebook() override;
    Facebook(const Facebook&) = delete;
    Facebook& operator=(const Facebook&) = delete;

    /// The run's wrapper, made on first use; null when the extension is absent.
    static std::shared_ptr<Facebook> instance();
    /// Whether the run has the wrapper (the extension is present).
    static bool supported() { return instance() != nullptr; }
    static void destroyInstance();

    bool isSupported() const override { return true; }
    bool logEnabled() const override { return _logEnabled; }
    void setLogEnabled(bool value) override { _logEnabled = value; }
    void init(const std::string& gameID, const std::string& appID, const std::string& urlSchemeSuffix = "") override;
    bool isSessionOpen() const override;
    std::string accessToken() const override;
    std::string userID() const override { return _userId.value_or(""); }
    double expirationTimestamp() const override;
    /// The user's portrait on the graph host, over https; the id defaults to userID().
    std::string getProfilePictureUrl(const std::string& id = "") override;
    void openSessionWithReadPermissions(const Permissions& permissions, SessionCallback callback = {}) override;
    void openSessionWithPublishPermissions(const Permissions& permissions, SessionCallback callback = {}) override;
    void openSessionWithPermissions(const Permissions& permissions, SessionCallback callback = {}) override;
    void reauthorizeSessionWithReadPermissions(const Permissions& permissions, SessionCallback callback = {}) override;
    void reauthorizeSessionWithPublishPermissions(const Permissions& permissions,
                                                  SessionCallback callback = {}) override;
    /// Not offered by the extension: answers at once with failure and its fixed text.
    void reauthorizeSessionWithPermissions(const Permissions& readPermissions, const Permissions& writePermissions,
                                           SessionCallback callback = {}) override;
    void checkAuthStatus(AuthStatusCallback callback) override;
    void closeSessionAndClearTokenInformation() override;
    void checkPermissions(SessionCallback callback) override;
    bool hasPermissions(const Permissions& permissions) override;
    /// Not offered by the extension: throws "NOT IMPLEMENTED".
    void getAppLikeStatus(SessionCallback callback) override;
    /// Only "GET", "POST" and "DELETE" are sent; the parameters' non-empty texts go as parallel
    /// key and value lists.
    void requestWithGraphPath(const std::string& graphPath, const platform::runtime::Value& parameters = {},
                              const std::string& httpMethod = "GET", ReplyCallback callback = {}) override;
    void dialog(const std::string& method, const platform::runtime::Value& parameters = {}, ReplyCallback callback = {},
                bool allowNativeUI = true, bool autoPublish = false) override;
    void publishInstall(const std::string& appId) override;

    /// The application was invoked with arguments: on iOS a first argument that begins with "fb"
    /// goes to the extension.
    void onApplicationInvoked(const std::string& manufacturer, const platform::runtime::ValueList& arguments);

    /// The parameters' members that hold non-empty texts, as parallel key and value lists.
    static std::pair<platform::runtime::Value, platform::runtime::Value>
    flatten(const platform::runtime::Value& parameters);

  private:
    void openSession(const Permissions& permissions, const std::string& type, SessionCallback callback);
    void reauthorize(const Permissions& permissions, const std::string& type, SessionCallback callback);
    std::string registerCallback(ReplyCallback callback);
    void onStatus(const StatusEvent& event);
    void onSessionStatus(const std::string& code, const std::string& level);
    void onReply(const std::string& name, const std::string& level);
    void log(const std::string& message) const;
    platform::runtime::Value call(const std::string& name, const platform::runtime::ValueList& args = {}) const;

    std::shared_ptr<ExtensionContext> _context;
    bool _logEnabled = false;
    std::vector<SessionCallback> _openCallbacks;
    std::vector<SessionCallback> _reauthorizeCallbacks;
    platform::runtime::Value _permissions;
    std::vector<AuthStatusCallback> _authStatusCallbacks;
    std::optional<std::string> _userId;
    std::map<std::string, ReplyCallback> _requests;
    std::uint64_t _requestCount = 0;
    mutable std::string _lastToken;
};

} // namespace tindrel::extensions::facebook
