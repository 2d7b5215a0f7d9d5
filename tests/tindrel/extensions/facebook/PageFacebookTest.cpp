/*
 * Checks the Facebook wrapper that works through the web page's script instead of a native
 * extension. Outgoing calls are recorded by a scripted page bridge as FB lines that carry the
 * object name given to init and the name of the function to call back. A test then plays the page
 * by invoking such functions with a record. Login callers wait together for one result, while
 * graph requests and dialogs are told apart by a numeric id. The page bridge is global, so the
 * fixture sets it before building a wrapper and clears it afterwards.
 */
#include "tindrel/extensions/facebook/PageFacebook.hpp"

#include <gmock/gmock.h>

#include "tindrel/extensions/ScriptedPageBridge.hpp"

namespace tindrel::extensions::facebook {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// With no page, instance() answers null and does not throw, so callers have to test it before use.
TEST(APageFacebookWithoutAPage, IsAbsent)
{
    PageBridge::setInstance(nullptr);
    PageFacebook::destroyInstance();
    EXPECT_FALSE(PageFacebook::supported());
    EXPECT_EQ(PageFacebook::instance(), nullptr);
}

class APageFacebook : public ::testing::Test {
  protected:
    APageFacebook()
    {
        // The page is set before the wrapper is built. The name "game" given to init then becomes
        // the first argument of each call to the page.
        PageBridge::setInstance(page);
        facebook = std::make_unique<PageFacebook>();
        facebook->init("game", "app-1");
    }
    ~APageFacebook() override
    {
        // The wrapper goes first, while its page bridge is still set; clearing the global
        // afterwards keeps this page from reaching later tests.
        facebook.reset();
        PageBridge::setInstance(nullptr);
    }

    social::IFacebook::SessionCallback answer(const std::string& who)
    {
        return [this, who](bool success, bool cancelled, const std::string& error) {
            heard.push_back(who + " (" + (success ? "true" : "false") + ", " + (cancelled ? "true" : "false") + ", " +
                            (error.empty() ? "none" : error) + ")");
        };
    }
    // The token and user id sit in the nested authResponse record, next to the status, and the
    // wrapper reads them from there.
    static Value connected(const char* user)
    {
        return Value::map(
            {{"status", "connected"},
             {"authResponse", Value::map({{"accessToken", "tok"}, {"expiresIn", 60}, {"userID", user}})}});
    }

    std::shared_ptr<ScriptedPageBridge> page = std::make_shared<ScriptedPageBridge>();
    std::unique_ptr<PageFacebook> facebook;
    std::vector<std::string> heard;
};

TEST_F(APageFacebook, LearnsTheStatusFromThePageAndAnswersEveryLoginCaller)
{
    EXPECT_FALSE(facebook->isSessionOpen());
    int statuses = 0;
    facebook->checkAuthStatus([&statuses] { ++statuses; });
    page->invoke("onGetLoginStatus", {connected("42")});
    EXPECT_EQ(statuses, 1);
    EXPECT_TRUE(facebook->isSessionOpen());
    EXPECT_EQ(facebook->userID(), "42");
    EXPECT_EQ(facebook->accessToken(), "tok");
    EXPECT_EQ(facebook->getProfilePictureUrl(), "https://graph.facebook.com/42/picture/");

    // The permissions are joined with commas for the page, so the combined reauthorisation sends
    // "a,publish_actions"; an empty list sends an empty text.
    facebook->openSessionWithPublishPermissions({"publish_actions"}, answer("first"));
    facebook->reauthorizeSessionWithPermissions({"a"}, {"publish_actions"}, answer("second"));
    // Success answers both waiting callers and forgets them, otherwise they would be heard again
    // when the third caller's login fails.
    page->invoke("onLoginSuccess");
    facebook->openSessionWithReadPermissions({}, answer("third"));
    page->invoke("onLoginFailed");
    EXPECT_THAT(heard,
                ElementsAre("first (true, false, none)", "second (true, false, none)", "third (false, false, none)"));
    // The failed login also closes the session that the earlier status had opened.
    EXPECT_FALSE(facebook->isSessionOpen());
    EXPECT_THAT(page->lines(), ElementsAre(R"(FB.getLoginStatus ["game","onGetLoginStatus"])",
                                           R"(FB.login ["game","publish_actions","onGetLoginStatus"])",
                                           R"(FB.login ["game","a,publish_actions","onGetLoginStatus"])",
                                           R"(FB.login ["game","","onGetLoginStatus"])"));
}

// The method sent is "post" even though "GET" was asked for, and the number 5 goes out as the text
// "5". A dialog's name is added to its parameters as "method". The quote and brackets in the
// message stay plain data inside the record.
TEST_F(APageFacebook, PostsEveryGraphRequestAndHandsEachResponseToItsOwnCaller)
{
    facebook->requestWithGraphPath("me/friends", Value::map({{"limit", 5}}), "GET",
                                   [this](const Value& r) { heard.push_back("friends " + r.dump()); });
    facebook->dialog("apprequests", Value::map({{"message", "Help'); alert(1);//"}}),
                     [this](const Value& r) { heard.push_back("dialog " + r.dump()); });
    EXPECT_THAT(
        page->lines(),
        ElementsAre(
            R"(FB.api ["game","me/friends","post",{"limit":"5"},"onPostToGraph","1"])",
            R"(FB.ui ["game",{"message":"Help'); alert(1);//","method":"apprequests"},"onDialogResponse","2"])"));
    // Requests and dialogs share one counter, so the ids are "1" and "2". The answers come in
    // reverse and are matched by id; the repeated answer for "1" finds no caller.
    page->invoke("onDialogResponse", {Value::map({{"request", "r"}}), "2"});
    page->invoke("onPostToGraph", {Value::map({{"data", Value::list()}}), "1"});
    page->invoke("onPostToGraph", {Value::map({{"data", Value::list()}}), "1"});
    EXPECT_THAT(heard, ElementsAre(R"(dialog {"request":"r"})", R"(friends {"data":[]})"));
}

TEST_F(APageFacebook, ReadsThePermissionsRecordFromThePagesAnswer)
{
    facebook->checkPermissions(answer("permissions"));
    page->invoke("onCheckPermissions",
                 {Value::map({{"data", Value::list({Value::map({{"publish_actions", true}})})}})});
    // An answer without "data" reports an error, but the permissions read before are kept, as the
    // last line shows.
    facebook->checkPermissions(answer("again"));
    page->invoke("onCheckPermissions", {Value::map()});
    EXPECT_THAT(heard,
                ElementsAre("permissions (true, false, none)", "again (false, false, error checking permissions)"));
    EXPECT_TRUE(facebook->hasPermissions({"publish_actions"}));
}

TEST_F(APageFacebook, RefusesASecondWrapperWhileTheRunsExists)
{
    // Both the static instance and the fixture's own wrapper are removed, so that instance() can
    // build a fresh one. While that one exists the constructor throws; once it is destroyed a
    // wrapper can be built directly again.
    PageFacebook::destroyInstance();
    facebook.reset();
    ASSERT_NE(PageFacebook::instance(), nullptr);
    EXPECT_THROW(PageFacebook(), std::exception);
    PageFacebook::destroyInstance();
    facebook = std::make_unique<PageFacebook>();
}

} // namespace
} // namespace tindrel::extensions::facebook
