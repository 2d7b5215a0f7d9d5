/*
 * Declares the calls through which a program reaches a social platform without knowing which
 * implementation stands behind them. Results come back through three callback shapes: a session
 * outcome, a bare notice, and one reply record. An implementation may run the callback inside the
 * call itself, as the fallback does, so a caller must have its own state ready before it calls.
 * Default arguments of virtual functions follow the static type, so overriders need to repeat the
 * same defaults.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace tindrel::social {

/// The operations of a social-platform object: the platform's wrapper or the fallback that
/// answers at once. A callback may be left empty unless its operation says it is required.
class IFacebook {
public:
    /// success, userCancelled, error text ("" for none).
    using SessionCallback = std::function<void(bool success, bool userCancelled, const std::string& error)>;
    using AuthStatusCallback = std::function<void()>;
    /// One reply record parsed from JSON, or null for none.
    using ReplyCallback = std::function<void(const platform::runtime::Value& reply)>;
    using Permissions = std::vector<std::string>;

    virtual ~IFacebook() = default;

    virtual bool isSupported() const = 0;
    virtual bool logEnabled() const = 0;
    virtual void setLogEnabled(bool value) = 0;
    virtual void init(const std::string& gameID, const std::string& appID, const std::string& urlSchemeSuffix = "") = 0;
    virtual bool isSessionOpen() const = 0;
    virtual std::string accessToken() const = 0;
    virtual std::string userID() const = 0;
    virtual double expirationTimestamp() const = 0;
    virtual std::string getProfilePictureUrl(const std::string& id = "") = 0;
    // The permissions come by reference and the callback by value: an implementation that answers
    // later can keep the callback, but must copy the permissions it still needs.
    virtual void openSessionWithReadPermissions(const Permissions& permissions, SessionCallback callback = {}) = 0;
    virtual void openSessionWithPublishPermissions(const Permissions& permissions, SessionCallback callback = {}) = 0;
    virtual void openSessionWithPermissions(const Permissions& permissions, SessionCallback callback = {}) = 0;
    virtual void reauthorizeSessionWithReadPermissions(const Permissions& permissions, SessionCallback callback = {}) = 0;
    virtual void reauthorizeSessionWithPublishPermissions(const Permissions& permissions,
                                                          SessionCallback callback = {}) = 0;
    virtual void reauthorizeSessionWithPermissions(const Permissions& readPermissions,
                                                   const Permissions& writePermissions,
                                                   SessionCallback callback = {}) = 0;
    // The callback carries no arguments, so a caller that wants the outcome has to query the
    // object afterwards, for instance with isSessionOpen.
    virtual void checkAuthStatus(AuthStatusCallback callback) = 0;
    virtual void closeSessionAndClearTokenInformation() = 0;
    virtual void checkPermissions(SessionCallback callback) = 0;
    // Returns its answer directly, unlike checkPermissions, which reports through a callback.
    virtual bool hasPermissions(const Permissions& permissions) = 0;
    virtual void getAppLikeStatus(SessionCallback callback) = 0;
    // The reply handed to the callback can be null, so test it before reading fields from it.
    virtual void requestWithGraphPath(const std::string& graphPath, const platform::runtime::Value& parameters = {},
                                      const std::string& httpMethod = "GET", ReplyCallback callback = {}) = 0;
    virtual void dialog(const std::string& method, const platform::runtime::Value& parameters = {},
                        ReplyCallback callback = {}, bool allowNativeUI = true, bool autoPublish = false) = 0;
    virtual void publishInstall(const std::string& appId) = 0;
};

} // namespace tindrel::social
