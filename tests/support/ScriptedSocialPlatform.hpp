/*
 * Turns platform calls into lines of text in calls and parks the callbacks of session, graph and
 * dialog requests, so nothing is answered until the test acts. Session callbacks go into a single
 * slot that the test invokes itself, while graph and dialog callbacks share one queue that reply()
 * works through. The session and permission flags are plain fields the test sets between steps.
 * Calls with empty bodies leave no trace in the log and drop their callback.
 */
#pragma once
// A social platform for tests whose session the test opens and closes and whose every answer the
// test gives by calling the callback it kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/social/IFacebook.hpp"

namespace testing_support {

/// A social platform whose session the test opens and closes, and whose every answer the test
/// gives by calling the callback it kept. Calls are written down one a line.
class ScriptedSocialPlatform : public platform::display::EventDispatcher, public tindrel::social::IFacebook {
  public:
    bool isSupported() const override { return true; }
    bool logEnabled() const override { return false; }
    void setLogEnabled(bool) override {}
    void init(const std::string&, const std::string& appID, const std::string&) override
    {
        calls.push_back("init " + appID);
    }
    bool isSessionOpen() const override { return sessionOpen; }
    std::string accessToken() const override { return ""; }
    std::string userID() const override { return "me"; }
    double expirationTimestamp() const override { return 0; }
    std::string getProfilePictureUrl(const std::string&) override { return ""; }
    void openSessionWithReadPermissions(const Permissions&, SessionCallback) override {}
    void openSessionWithPublishPermissions(const Permissions&, SessionCallback) override {}
    void openSessionWithPermissions(const Permissions& permissions, SessionCallback callback) override
    {
        // Only the first permission is logged, so the list must not be empty: {"a", "b"} gives
        // "open a". sessionOpen stays as it was until the test changes it.
        calls.push_back("open " + permissions.at(0));
        session = std::move(callback);
    }
    void reauthorizeSessionWithReadPermissions(const Permissions&, SessionCallback) override {}
    void reauthorizeSessionWithPublishPermissions(const Permissions& permissions, SessionCallback callback) override
    {
        calls.push_back("reauthorize " + permissions.at(0));
        // Shares the slot with opening a session, so a callback still waiting there is replaced.
        session = std::move(callback);
    }
    void reauthorizeSessionWithPermissions(const Permissions&, const Permissions&, SessionCallback) override {}
    void checkAuthStatus(AuthStatusCallback) override {}
    void closeSessionAndClearTokenInformation() override
    {
        calls.push_back("close");
        sessionOpen = false;
    }
    void checkPermissions(SessionCallback callback) override
    {
        calls.push_back("checkPermissions");
        // Answered before the call returns, unlike the requests that wait for reply().
        if (callback)
            callback(true, false, "");
    }
    // The same answer for whatever list is asked about.
    bool hasPermissions(const Permissions&) override { return publishGranted; }
    void getAppLikeStatus(SessionCallback) override {}
    void requestWithGraphPath(const std::string& graphPath, const platform::runtime::Value& parameters,
                              const std::string& httpMethod, ReplyCallback callback) override
    {
        calls.push_back(httpMethod + " " + graphPath + " " + parameters.dump());
        replies.push_back(std::move(callback));
    }
    void dialog(const std::string& method, const platform::runtime::Value& parameters, ReplyCallback callback, bool,
                bool) override
    {
        calls.push_back("dialog " + method + " " + parameters.dump());
        replies.push_back(std::move(callback));
    }
    void publishInstall(const std::string&) override {}

    /// Answers the oldest graph request or dialog still waiting.
    void reply(const platform::runtime::Value& value)
    {
        // A failed check returns from reply() only; the calling test runs on.
        ASSERT_FALSE(replies.empty());
        // Taken out of the queue before it runs, so a callback may send a new request, which joins
        // the end, or call reply() for the next one.
        auto callback = std::move(replies.front());
        replies.erase(replies.begin());
        if (callback)
            callback(value);
    }

    bool sessionOpen = false;
    bool publishGranted = true;
    std::vector<std::string> calls;
    SessionCallback session;
    // Oldest first, with empty callbacks kept too, so each reply() matches one request.
    std::vector<ReplyCallback> replies;
};

} // namespace testing_support
