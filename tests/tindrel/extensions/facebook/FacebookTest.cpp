/*
 * Checks the Facebook wrapper against a scripted extension, from the calls it makes to the
 * callbacks and events it sends back. Session results arrive as fixed status codes, which answer
 * the waiting callers first and then raise a login event. Graph requests and dialogs instead carry
 * a generated callback name, and a status whose code is that name brings the reply to its one
 * caller. The fixture writes callbacks and events into one list, so the order between them is
 * checked too. The last test works on the static instance and the global bridge and has to leave
 * both empty.
 */
#include "tindrel/extensions/facebook/Facebook.hpp"

#include <gmock/gmock.h>

#include "tindrel/extensions/ScriptedExtensionBridge.hpp"
#include "tindrel/extensions/facebook/FacebookEvents.hpp"
#include "tindrel/utils/LogCapture.hpp"

namespace tindrel::extensions::facebook {
namespace {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// A wrapper over a scripted extension; its events and the callbacks' answers are written as
/// lines, in the order they came.
class AFacebookWrapper : public ::testing::Test {
  protected:
    // The three session events go into the same list as the callbacks' answers, which lets a test
    // see that a caller is answered before the event is sent.
    AFacebookWrapper()
    {
        for (const auto& type :
             {FacebookEvents::LOGIN_SUCCESS, FacebookEvents::LOGIN_FAILED, FacebookEvents::LOGGED_OUT})
            wrapper.addEventListener(type,
                                     EventListener::keyed(this, type, [this](Event& e) { heard.push_back(e.type()); }));
    }

    // A cancelled open, for example, is written as "open (false, true, none)": success, then
    // cancelled, then the error, with "none" for an empty error text.
    social::IFacebook::SessionCallback answer(const std::string& who)
    {
        return [this, who](bool success, bool cancelled, const std::string& error) {
            heard.push_back(who + " (" + (success ? "true" : "false") + ", " + (cancelled ? "true" : "false") + ", " +
                            (error.empty() ? "none" : error) + ")");
        };
    }
    social::IFacebook::ReplyCallback reply(const std::string& who)
    {
        return [this, who](const Value& r) { heard.push_back(who + " " + r.dump()); };
    }
    /// The callback name of the last request or dialog the extension was asked for.
    std::string lastCallbackName() const
    {
        // A dialog passes its method, keys, values and then the callback name, so the name is at
        // index 3; a graph request has it at index 4. At least one call must have been recorded,
        // and it must be one of these two kinds, or the lookup fails.
        const auto& call = context->calls().back();
        return call.args.at(call.name == "dialog" ? 3 : 4).toString();
    }

    // Members are built in the order they are declared, so the context has to stay above the
    // wrapper that is constructed from it.
    std::shared_ptr<ScriptedExtensionContext> context = std::make_shared<ScriptedExtensionContext>();
    Facebook wrapper{context};
    std::vector<std::string> heard;
};

// An open and a reauthorisation wait together, and one result arrives. Only the caller of the
// matching kind is answered, but both are forgotten: after SESSION_OPEN_SUCCESS the
// reauthorisation caller hears nothing, even when its own success comes later.
TEST_F(AFacebookWrapper, AnswersEachSessionResultAndThenSendsTheLoginEvent)
{
    const struct {
        const char* code;
        const char* level;
        std::vector<std::string> heard;
    } cases[] = {
        {"SESSION_OPEN_CANCEL", "", {"open (false, true, none)", "LOGIN_FAILED"}},
        {"SESSION_OPEN_SUCCESS", "", {"open (true, false, none)", "LOGIN_SUCCESS"}},
        {"SESSION_OPEN_ERROR", "no network", {"open (false, false, no network)", "LOGIN_FAILED"}},
        {"SESSION_REAUTHORIZE_SUCCESS", "", {"reauthorize (true, false, none)", "LOGIN_SUCCESS"}},
        // Neither kind: nobody is answered, both waiting callers are dropped, the event still goes.
        {"SESSION_SUCCESS", "", {"LOGIN_SUCCESS"}},
    };
    // One wrapper serves all five cases, so a caller left waiting by one case would show up in the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        wrapper.openSessionWithReadPermissions({"publish_actions"}, answer("open"));
        wrapper.reauthorizeSessionWithPublishPermissions({"publish_actions"}, answer("reauthorize"));
        heard.clear();
        context->sendStatus(c.code, c.level);
        EXPECT_EQ(heard, c.heard);
        heard.clear();
        // Both kinds of success are sent again with nobody waiting. Two bare events prove that
        // neither callback was kept.
        context->sendStatus("SESSION_OPEN_SUCCESS");
        context->sendStatus("SESSION_REAUTHORIZE_SUCCESS");
        EXPECT_THAT(heard, ElementsAre("LOGIN_SUCCESS", "LOGIN_SUCCESS")) << "both were cleared";
    }
}

// The extension has one open and one reauthorise function, and the kind travels as the second
// argument. The permissions are passed on as given: "publish_actions" goes out even with the kind
// "read".
TEST_F(AFacebookWrapper, PassesThePermissionsAndTheirKindToTheExtension)
{
    const social::IFacebook::Permissions publish{"publish_actions"};
    wrapper.openSessionWithReadPermissions(publish);
    wrapper.openSessionWithPublishPermissions(publish);
    wrapper.openSessionWithPermissions(publish);
    wrapper.reauthorizeSessionWithReadPermissions(publish);
    wrapper.reauthorizeSessionWithPublishPermissions(publish);
    EXPECT_THAT(context->lines(), ElementsAre(R"(openSessionWithPermissions [["publish_actions"],"read"])",
                                              R"(openSessionWithPermissions [["publish_actions"],"publish"])",
                                              R"(openSessionWithPermissions [["publish_actions"],"readAndPublish"])",
                                              R"(reauthorizeSessionWithPermissions [["publish_actions"],"read"])",
                                              R"(reauthorizeSessionWithPermissions [["publish_actions"],"publish"])"));
}

// A second open does not replace the first caller. Read and publish opens wait in the same queue,
// one result answers both in the order they asked, and the event is sent once.
TEST_F(AFacebookWrapper, AnswersBothCallersOfTwoOpensBeforeTheResult)
{
    wrapper.openSessionWithReadPermissions({}, answer("first"));
    wrapper.openSessionWithPublishPermissions({}, answer("second"));
    context->sendStatus("SESSION_OPEN_SUCCESS");
    EXPECT_THAT(heard, ElementsAre("first (true, false, none)", "second (true, false, none)", "LOGIN_SUCCESS"));
}

// LOGGED_OUT is sent from within the call, without waiting for a status, and although the
// extension is scripted to say that no session is open.
TEST_F(AFacebookWrapper, SendsLoggedOutAfterEveryClose)
{
    context->answer("isSessionOpen", false);
    wrapper.closeSessionAndClearTokenInformation();
    EXPECT_THAT(context->lines(), ElementsAre("closeSessionAndClearTokenInformation []"));
    EXPECT_THAT(heard, ElementsAre("LOGGED_OUT"));
}

// The callback runs with an error before the method returns, and nothing reaches the extension, so
// a caller must be ready to be answered during its own call.
TEST_F(AFacebookWrapper, RefusesTheCombinedReauthorisationAtOnce)
{
    wrapper.reauthorizeSessionWithPermissions({"a"}, {"publish_actions"}, answer("both"));
    EXPECT_THAT(heard, ElementsAre("both (false, false, " + Facebook::REAUTHORIZE_NOT_SUPPORTED + ")"));
    EXPECT_THAT(context->lines(), IsEmpty());
}

// Numbers, records and empty texts are dropped. Of n, r, e, a and b in the first case only a and b
// remain, which gives two keys and two values; a null value gives two empty lists.
TEST_F(AFacebookWrapper, SendsOnlyNonEmptyTextsAsParallelKeyAndValueLists)
{
    const struct {
        Value parameters;
        std::size_t pairs;
    } cases[] = {
        {Value::map({{"n", 1}, {"r", Value::map()}, {"e", ""}, {"a", "x"}, {"b", "y"}}), 2},
        {Value::map({{"n", 1}, {"r", Value::map()}, {"e", ""}}), 0},
        {Value(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters.dump());
        const auto [keys, values] = Facebook::flatten(c.parameters);
        ASSERT_EQ(keys.size(), c.pairs);
        ASSERT_EQ(values.size(), c.pairs);
        // Each key is looked up in the source record, so the check holds whatever order flatten
        // puts the pairs in, as long as keys and values stay in step.
        for (std::size_t i = 0; i < c.pairs; ++i)
            EXPECT_EQ(c.parameters.get(keys.at(i).toString()), values.at(i));
    }
    context->clear();
    wrapper.dialog("apprequests", Value::map({{"message", "Help!"}, {"n", 1}}), {}, false);
    const auto& call = context->calls().back();
    EXPECT_EQ(call.name, "dialog");
    // The number n is gone from both lists. The callback name is generated, so it is read back
    // from the call itself; it is there even though no callback was given.
    EXPECT_EQ(Value::fromList(call.args).dump(),
              Value::list({"apprequests", Value::list({"message"}), Value::list({"Help!"}), lastCallbackName(), false})
                  .dump());
}

// Replies are matched by callback name and not by order. Each reply gets the extension's current
// token under accessToken, which replaces one already in the record: "old" becomes "tok-1".
TEST_F(AFacebookWrapper, HandsEachReplyToItsOwnCallerWithTheTokenAdded)
{
    context->answer("getAccessToken", "tok-1");
    wrapper.requestWithGraphPath("me/friends", {}, "GET", reply("friends"));
    const auto first = lastCallbackName();
    wrapper.requestWithGraphPath("me/feed", Value::map({{"message", "won"}}), "POST", reply("feed"));
    const auto second = lastCallbackName();
    // Made within the same millisecond, the two names still differ.
    ASSERT_NE(first, second);
    context->sendStatus(second, R"({"id":"post-1","accessToken":"old"})");
    context->sendStatus(first, R"({"data":[]})");
    // The callback is dropped once it has been answered, so the same reply coming twice is heard
    // once.
    context->sendStatus(first, R"({"data":[]})");
    EXPECT_THAT(heard, ElementsAre(R"(feed {"id":"post-1","accessToken":"tok-1"})",
                                   R"(friends {"data":[],"accessToken":"tok-1"})"));
}

// Two failures are told apart here: a reply that cannot be parsed still answers its caller, with a
// null value, while a request with a method other than the three allowed is only logged and its
// caller hears nothing.
TEST_F(AFacebookWrapper, AnswersAnUnreadableReplyWithNoneAndDropsAnUnknownMethod)
{
    wrapper.setLogEnabled(true);
    testing::LogCapture log;
    wrapper.requestWithGraphPath("me/friends", {}, "GET", reply("friends"));
    context->sendStatus(lastCallbackName(), "{oops");
    EXPECT_THAT(heard, ElementsAre("friends null"));

    context->clear();
    wrapper.requestWithGraphPath("me/feed", {}, "PUT", reply("put"));
    EXPECT_THAT(context->lines(), IsEmpty());
    EXPECT_THAT(heard, ElementsAre("friends null"));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_THAT(log.lines.back(),
                HasSubstr("[Facebook] ERROR - Invalid HTTP method: PUT (must be GET, POST or DELETE)"));
}

// The check is an ordinary graph request for "me/", so the user id stays empty until the reply
// arrives and is stored before these assertions read it. Without an argument the picture address
// uses that stored id; an id passed in wins over it.
TEST_F(AFacebookWrapper, LearnsTheUserIdFromTheAuthStatusReply)
{
    int answered = 0;
    wrapper.checkAuthStatus([&] { ++answered; });
    EXPECT_EQ(context->calls().back().args.at(0), Value("me/"));
    EXPECT_EQ(wrapper.userID(), "");
    context->sendStatus(lastCallbackName(), R"({"id":"42"})");
    EXPECT_EQ(wrapper.userID(), "42");
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(wrapper.getProfilePictureUrl(), "https://graph.facebook.com/42/picture/");
    EXPECT_EQ(wrapper.getProfilePictureUrl("7"), "https://graph.facebook.com/7/picture/");
}

// Until the permissions have been fetched even an empty list is answered with false. The fetch is
// answered within the call, with no status needed.
TEST_F(AFacebookWrapper, KnowsItsPermissionsOnlyOnceFetched)
{
    EXPECT_FALSE(wrapper.hasPermissions({}));
    context->answer("getPermissions", Value::map({{"publish_actions", true}, {"user_likes", "true"}}));
    wrapper.checkPermissions(answer("permissions"));
    EXPECT_THAT(heard, ElementsAre("permissions (true, false, none)"));
    EXPECT_TRUE(wrapper.hasPermissions({"publish_actions"}));
    // A permission counts only when its value is the boolean true; user_likes holds the text
    // "true", so asking for both fails.
    EXPECT_FALSE(wrapper.hasPermissions({"publish_actions", "user_likes"}));
}

// The token can come back inside text the wrapper did not write, such as the extension's own log
// messages or a broken reply, so it is replaced with <token> before a line is logged.
TEST_F(AFacebookWrapper, KeepsTheTokenOutOfItsLogLines)
{
    wrapper.setLogEnabled(true);
    testing::LogCapture log;
    context->answer("getAccessToken", "secret-token");
    EXPECT_EQ(wrapper.accessToken(), "secret-token");
    wrapper.requestWithGraphPath("me/friends", {}, "GET", reply("friends"));
    context->sendStatus("LOGGING", "opened session with secret-token");
    context->sendStatus(lastCallbackName(), "{broken secret-token");
    // One line comes from the LOGGING status and one from the unreadable reply; reading the token
    // and making the request write none.
    ASSERT_EQ(log.lines.size(), 2u);
    for (const auto& line : log.lines)
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    EXPECT_THAT(log.lines[0], HasSubstr("[Facebook] opened session with <token>"));
}

// The manufacturer must be the iOS one and the first argument a text with an fb address. A number
// or an empty argument list is ignored without throwing.
TEST_F(AFacebookWrapper, HandsOnOnlyAnIosInvocationWithAnFbAddress)
{
    const struct {
        const char* manufacturer;
        Value argument;
        bool passed;
    } cases[] = {{"Apple iOS", "fb123://authorize", true},
                 {"Android Linux", "fb123://authorize", false},
                 {"Apple iOS", "https://example.invalid", false},
                 {"Apple iOS", 5, false}};
    for (const auto& c : cases) {
        context->clear();
        wrapper.onApplicationInvoked(c.manufacturer, {c.argument});
        EXPECT_EQ(context->calls().size(), c.passed ? 1u : 0u) << c.manufacturer << " " << c.argument.dump();
    }
    wrapper.onApplicationInvoked("Apple iOS", {});
    EXPECT_THAT(context->lines(), IsEmpty());
}

// Support follows the bridge that is set at the time: the earlier false is not remembered once a
// bridge provides the extension.
TEST(TheFacebookWrapper, IsAbsentWhereTheExtensionIsAndASecondOneIsRefused)
{
    ExtensionContext::setBridge(nullptr);
    Facebook::destroyInstance();
    EXPECT_FALSE(Facebook::supported());

    auto bridge = std::make_shared<ScriptedExtensionBridge>();
    const auto context = bridge->provide(Facebook::EXTENSION_ID);
    ExtensionContext::setBridge(bridge);
    ASSERT_TRUE(Facebook::supported());
    Facebook::instance()->publishInstall("4711");
    EXPECT_THAT(context->lines(), ElementsAre(R"(publishInstall ["4711"])"));
    try {
        // The static instance exists since the instance() call above, so the constructor must
        // throw; reaching the next line is the failure.
        Facebook second(context);
        ADD_FAILURE() << "a second wrapper was made";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), Facebook::SINGLETON_ERROR);
    }
    // The fixture above builds its wrapper directly, which would throw if the static instance were
    // still there.
    Facebook::destroyInstance();
    ExtensionContext::setBridge(nullptr);
}

} // namespace
} // namespace tindrel::extensions::facebook
