#include "tindrel/social/NoPlatform.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::runtime::Value;
using tindrel::social::IFacebook;
using tindrel::social::NoPlatform;

namespace {

TEST(NoPlatformTest, ItReportsAnOpenSessionForTheFixedUserWithoutAToken)
{
    NoPlatform platform;
    // Has no effect: logEnabled() is still false below.
    platform.setLogEnabled(true);
    platform.init("game", "app");
    EXPECT_TRUE(platform.isSupported());
    EXPECT_FALSE(platform.logEnabled());
    EXPECT_TRUE(platform.isSessionOpen());
    EXPECT_EQ(platform.userID(), "12345");
    EXPECT_EQ(platform.accessToken(), "");
    EXPECT_EQ(platform.expirationTimestamp(), 0);
    EXPECT_EQ(platform.getProfilePictureUrl("7"), "");
    EXPECT_TRUE(platform.hasPermissions({"publish_actions"}));
    platform.closeSessionAndClearTokenInformation();
    EXPECT_TRUE(platform.isSessionOpen());
}

TEST(NoPlatformTest, EveryCallAnswersInsideTheCallAndAMissingCallbackIsFine)
{
    NoPlatform platform;
    const IFacebook::Permissions publish{"publish_actions"};
    std::vector<std::string> answers;
    // Makes a callback that notes its name and result, such as "read ok" for a success without
    // cancellation or error text. The name is captured by value because the inner function
    // outlives this call's parameter.
    const auto session = [&](const std::string& name) {
        return [&answers, name](bool success, bool cancelled, const std::string& error) {
            answers.push_back(name + (success ? " ok" : " failed") + (cancelled ? " cancelled" : "") + error);
        };
    };
    platform.openSessionWithReadPermissions(publish, session("read"));
    platform.openSessionWithPublishPermissions(publish, session("publish"));
    platform.openSessionWithPermissions(publish, session("both"));
    platform.reauthorizeSessionWithReadPermissions(publish, session("re-read"));
    platform.reauthorizeSessionWithPublishPermissions(publish, session("re-publish"));
    platform.reauthorizeSessionWithPermissions(publish, publish, session("re-both"));
    platform.checkPermissions(session("permissions"));
    platform.getAppLikeStatus(session("like"));
    platform.checkAuthStatus([&] { answers.push_back("auth"); });
    platform.requestWithGraphPath("me/friends", {}, "GET",
                                  [&](const Value& reply) { answers.push_back(reply.isNull() ? "graph none" : "graph"); });
    platform.dialog("apprequests", {}, [&](const Value& reply) { answers.push_back(reply.isNull() ? "dialog none" : "dialog"); });
    // No loop is run between the calls and this check, so an answer given later would be missing
    // from the list, and the order is that of the calls.
    EXPECT_EQ(answers, (std::vector<std::string>{"read ok", "publish ok", "both ok", "re-read ok", "re-publish ok",
                                                 "re-both ok", "permissions ok", "like ok", "auth", "graph none",
                                                 "dialog none"}));

    // The callback may be left out; these calls pass by not failing on the absent one.
    platform.openSessionWithReadPermissions(publish);
    platform.requestWithGraphPath("me");
    platform.dialog("feed");
}

} // namespace
