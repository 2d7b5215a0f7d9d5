/*
 * Stands in for a social platform with fixed answers, so that calling code runs its normal success
 * path without a network or a login. The getters return constants and the setters do nothing,
 * which means no call can change what a later call returns. The operations that take a callback
 * are defined in the source file and run it before they return.
 */
#pragma once
#include <string>

#include "tindrel/social/IFacebook.hpp"

namespace tindrel::social {

/// The social platform of a build without one: it reports itself supported, holds a session
/// that is always open for the fixed user "12345" with an empty token, and answers every call
/// at once, inside the call. It sends no events.
class NoPlatform : public IFacebook {
public:
    static inline const std::string USER_ID = "12345";

    bool isSupported() const override { return true; }
    bool logEnabled() const override { return false; }
    // The value is dropped: logEnabled still returns false after setLogEnabled(true).
    void setLogEnabled(bool) override {}
    void init(const std::string&, const std::string&, const std::string& = "") override {}
    bool isSessionOpen() const override { return true; }
    std::string accessToken() const override { return ""; }
    std::string userID() const override { return USER_ID; }
    // Zero even though the session counts as open; code that compares it with the clock would take
    // the session for expired, so ask isSessionOpen instead.
    double expirationTimestamp() const override { return 0; }
    std::string getProfilePictureUrl(const std::string& = "") override { return ""; }
    void openSessionWithReadPermissions(const Permissions&, SessionCallback callback = {}) override;
    void openSessionWithPublishPermissions(const Permissions&, SessionCallback callback = {}) override;
    void openSessionWithPermissions(const Permissions&, SessionCallback callback = {}) override;
    void reauthorizeSessionWithReadPermissions(const Permissions&, SessionCallback callback = {}) override;
    void reauthorizeSessionWithPublishPermissions(const Permissions&, SessionCallback callback = {}) override;
    void reauthorizeSessionWithPermissions(const Permissions&, const Permissions&,
                                           SessionCallback callback = {}) override;
    void checkAuthStatus(AuthStatusCallback callback) override;
    // The session cannot be closed: isSessionOpen stays true afterwards, so a logout must not wait
    // for it to turn false.
    void closeSessionAndClearTokenInformation() override {}
    void checkPermissions(SessionCallback callback) override;
    // True for whatever list is asked about, the empty one included.
    bool hasPermissions(const Permissions&) override { return true; }
    void getAppLikeStatus(SessionCallback callback) override;
    void requestWithGraphPath(const std::string&, const platform::runtime::Value& = {}, const std::string& = "GET",
                              ReplyCallback callback = {}) override;
    void dialog(const std::string&, const platform::runtime::Value& = {}, ReplyCallback callback = {}, bool = true,
                bool = false) override;
    void publishInstall(const std::string&) override {}
};

} // namespace tindrel::social
