// The social manager over a scripted social platform that holds every callback until the test
// answers it, with the dialog factory's dialogs on small layouts, pressed through the stage's
// touches: graph errors, friends merged by id and handed out once each, the share prompt once
// per run, dialog replies, and the platform that answers at once.
#include "rivetfall/social/FacebookManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/social/FacebookFriend.hpp"
#include "support/ScriptedSocialPlatform.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ILayoutAssetLoader.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/social/NoPlatform.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::social {
namespace {

using platform::runtime::Value;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using tindrel::ui::dialog::DialogBase;

const std::string DIALOG = "SCREEN_LAYER_DIALOG";

// Calls the completion inside load(), so a layout preload finishes before the call that began it
// returns and the fixture needs no waiting.
class InstantLoader : public tindrel::core::ILayoutAssetLoader {
  public:
    void load(const std::vector<std::string>&, Completion onComplete) override { onComplete(); }
    void unloadAssets(const std::vector<std::string>&, bool) override {}
};

// The "btn" texture is 100 by 40, so a button at x covers x to x + 100 and y 300 to 340. With x =
// 100 its middle is (150, 320), the point tapYes presses; with x = 300 it is (350, 320), for
// tapNo.
std::string button(const std::string& id, int x)
{
    return R"({"classType": "com.quorvane.tindrel.ui.widget.TextButtonBase", "id": ")" + id + R"(", "x": )" +
           std::to_string(x) + R"(, "y": 300, "upAsset": "btn"})";
}

Value friendsReply(const std::vector<std::string>& ids)
{
    auto list = Value::list();
    for (const auto& id : ids)
        list.push(Value::map({{"id", id}, {"first_name", "F" + id}}));
    return Value::map({{"data", list}});
}

Value graphError(int code, std::optional<int> subcode = std::nullopt)
{
    auto error = Value::map({{"code", code}});
    // Without a subcode the key is left out altogether, so the manager sees an error that has none
    // rather than one with a null or zero.
    if (subcode)
        error.set("error_subcode", *subcode);
    return Value::map({{"body", Value::map({{"error", error}})}});
}

class FacebookManagerTest : public tindrel::ui::testing::ScreenWorld, public ::testing::Test {
  protected:
    FacebookManagerTest()
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<core::CustomObjectConstructorCore>());
        tindrel::core::LayoutManager::setAssetLoader(std::make_shared<InstantLoader>());
        tindrel::utils::Localization::setDictionary(
            std::make_shared<tindrel::data::LocalizationData>("localizationDatabase", Value::parse(R"({"dictionary": {
                "FACEBOOK_ERROR_MESSAGE": "error {error}", "FACEBOOK_WAIT_MESSAGE": "wait",
                "FACEBOOK_USER_MUST_LOG_ON_MESSAGE": "must log on", "FACEBOOK_SHARE_WIN_PROMPT": "share?",
                "FACEBOOK_SHARE_WIN_MESSAGE": "I beat {missionName}", "FACEBOOK_SHARE_WIN_CAPTION": "caption",
                "FACEBOOK_SHARE_WIN_DESCRIPTION": "{missionName} is down", "FACEBOOK_RIVETFALL_NAME": "Rivetfall",
                "FACEBOOK_SHARE_ACCEPT": "Share", "FACEBOOK_SHARE_DECLINE": "Not now"}})")));
        assets->add("btn", 100, 40);
        const std::string fields =
            R"({"classType": "com.quorvane.tindrel.ui.widget.TextField", "id": "title", "width": 200, "height": 40},)"
            R"({"classType": "com.quorvane.tindrel.ui.widget.TextField", "id": "content", "width": 200, "height": 40},)";
        // Both layouts carry both buttons and differ in name alone, so one pair of tap points
        // serves whichever the manager opens.
        for (const char* name : {"oneButtonDialog", "twoButtonDialog"})
            storeRoot(name, R"({"classType": "com.quorvane.tindrel.ui.dialog.DialogBase", "id": "d", "items": [)" +
                                fields + button("btnYes", 100) + "," + button("btnNo", 300) + "]}");
        // Comes after the loader, texture and stored layouts because it uses them at once: the
        // loader answers within this call.
        tindrel::core::LayoutManager::instance().preload(platform::runtime::Function::keyed(this, "preloaded", [] {}),
                                                         {}, {"oneButtonDialog", "twoButtonDialog"});
        tindrel::Engine::setSocialPlatform(platform);
        // Dropped once the scripted platform is set, so the next instance() call makes a manager
        // with that platform in place and no friends or share state from an earlier test.
        FacebookManager::destroyInstance();
    }
    ~FacebookManagerTest() override
    {
        FacebookManager::destroyInstance();
        tindrel::Engine::setSocialPlatform(nullptr);
        tindrel::utils::Localization::dispose();
        tindrel::core::LayoutManager::setAssetLoader(nullptr);
    }
    // Hides ScreenWorld's own manager(), which is why the screen manager is called by its
    // qualified name in this class and its tests.
    FacebookManager& manager() { return FacebookManager::instance(); }
    /// The text of the dialog on top, or "none".
    std::string shown()
    {
        // The cast gives null both for an empty layer and for a screen that is no dialog, and
        // either reads as "none".
        const auto dialog = std::dynamic_pointer_cast<DialogBase>(ScreenWorld::manager().getCurrentScreen(DIALOG));
        return dialog ? dialog->content()->text() : "none";
    }
    void tap(double x, double y)
    {
        // Time passes before the press so that a dialog just opened can settle, and again after it
        // so that one being closed is gone when shown() looks.
        ScreenWorld::manager().update(4000);
        platform::display::ScriptedTouchSource script({{0, 0, "began", x, y}, {0, 0, "ended", x, y}});
        script.advanceTime(0, touches);
        // Both phases are stamped time 0 and may need more than one frame to be worked off, so
        // frames of 1/60 run until the queue is empty.
        while (touches.queuedChanges() > 0)
            touches.advanceTime(1.0 / 60);
        ScreenWorld::manager().update(1000);
    }
    void tapYes() { tap(150, 320); }
    void tapNo() { tap(350, 320); }
    /// Logs in and answers the first friends refresh with those ids.
    void logInWithFriends(const std::vector<std::string>& ids)
    {
        // The order matters: session() answers the log-in, and it is that success which sends the
        // friends request reply() then answers.
        manager().logIn();
        platform->sessionOpen = true;
        platform->session(true, false, "");
        platform->reply(friendsReply(ids));
    }
    std::vector<std::string> friendIds()
    {
        std::vector<std::string> ids;
        // friends() is an optional and is read here without a check, so call this only after a
        // refresh has been answered.
        for (const auto& f : *manager().friends())
            ids.push_back(f->id());
        return ids;
    }
    static void missionEnded(bool victory)
    {
        tindrel::events::GlobalEventBus::dispatchEventWith(
            events::RivetfallEvents::MISSION_ATTEMPT_COMPLETE, false,
            Value::map({{"victory", victory}, {"missionName", "Rust Bay"}}));
    }

    // Made by its member initialiser, before the constructor body hands it to the engine.
    std::shared_ptr<testing_support::ScriptedSocialPlatform> platform =
        std::make_shared<testing_support::ScriptedSocialPlatform>();
    platform::display::TouchProcessor touches{stage};
};

TEST_F(FacebookManagerTest, EachGraphErrorReauthorisesOffersARetryAsksToLogOnOrShowsTheError)
{
    // outcome is either "reauthorize" or the text of the dialog expected. For code 190 the subcode
    // decides: none or 467 authorises again, 459 asks the player to log on, 461 shows the error.
    struct Case {
        int code;
        std::optional<int> subcode;
        std::string outcome;
    } cases[] = {
        {190, std::nullopt, "reauthorize"}, {190, 459, "must log on"},
        {190, 467, "reauthorize"},          {190, 461, "error 190"},
        {250, std::nullopt, "reauthorize"}, {17, std::nullopt, "wait"},
        {300, std::nullopt, "error 300"},   {102, 464, "must log on"},
        {10, std::nullopt, "reauthorize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.subcode.value_or(-1)));
        platform->calls.clear();
        bool completed = false;
        manager().updateFriends([&completed] { completed = true; });
        platform->reply(graphError(c.code, c.subcode));
        if (c.outcome == "reauthorize") {
            EXPECT_EQ(platform->calls.back(), "reauthorize publish_actions");
            EXPECT_EQ(shown(), "none");
        } else {
            EXPECT_EQ(shown(), c.outcome);
            ScreenWorld::manager().popScreen(DIALOG);
            ScreenWorld::manager().update(1000);
        }
        EXPECT_FALSE(completed);
        // Callbacks still held are dropped, so the next reply meets its own request and nothing
        // later touches the completed flag of this finished pass.
        platform->replies.clear();
    }
}

TEST_F(FacebookManagerTest, ASuccessfulReauthorisationOrARetryPressRunsTheRequestAgainAndACancelDoesNothing)
{
    const std::string request = R"(GET me/friends {"fields":"first_name,last_name,installed,picture"})";
    int completed = 0;
    manager().updateFriends([&completed] { ++completed; });
    platform->reply(graphError(190));
    platform->session(true, false, "");
    EXPECT_EQ(std::count(platform->calls.begin(), platform->calls.end(), request), 2);
    platform->reply(Value::map({{"data", Value::list()}}));
    // The repeated request still carries the caller's completion, which runs once for the whole
    // exchange and not for the failed first try.
    EXPECT_EQ(completed, 1);

    manager().updateFriends([&completed] { ++completed; });
    platform->reply(graphError(4));
    tapYes();
    // The second update is request 3 and the retry press request 4. The cancelled session below
    // must leave the count at 4.
    EXPECT_EQ(std::count(platform->calls.begin(), platform->calls.end(), request), 4);

    platform->reply(graphError(190));
    platform->session(false, true, "");
    EXPECT_EQ(shown(), "none") << "a cancelled re-authorisation shows nothing";
    EXPECT_EQ(std::count(platform->calls.begin(), platform->calls.end(), request), 4);
}

TEST_F(FacebookManagerTest, FriendsAreMergedByIdAcrossRefreshes)
{
    logInWithFriends({"a", "b", "b", "c"});
    EXPECT_THAT(friendIds(), ElementsAre("a", "b", "c")) << "an id listed twice leaves one friend";
    const auto b = (*manager().friends())[1];
    manager().updateFriends();
    // The reply puts c before b, yet the friends already held keep their old order: a, b, c
    // becomes b, c and then the new d.
    platform->reply(friendsReply({"c", "d", "b"}));
    EXPECT_THAT(friendIds(), ElementsAre("b", "c", "d")) << "a friend no longer listed goes; new ones come last";
    EXPECT_EQ((*manager().friends())[0], b) << "a known friend is updated, not replaced";
    manager().updateFriends();
    platform->reply(Value());
    EXPECT_THAT(friendIds(), ElementsAre("b", "c", "d")) << "an empty reply changes nothing";
}

TEST_F(FacebookManagerTest, ThreeFriendsAreHandedOutOnceEachUntilTheNextLogIn)
{
    logInWithFriends({"a", "b", "c"});
    std::vector<std::string> handedOut;
    for (int i = 0; i < 3; ++i) {
        const auto next = manager().popNextFriendToInvite();
        ASSERT_NE(next, nullptr);
        handedOut.push_back(next->id());
    }
    // The order of the hand-outs is left open; what is fixed is that three calls give three
    // different friends and that the calls after them give null.
    EXPECT_THAT(handedOut, UnorderedElementsAre("a", "b", "c"));
    EXPECT_EQ(manager().popNextFriendToInvite(), nullptr);
    EXPECT_EQ(manager().popNextFriendToInvite(), nullptr);

    // A second log-in while the session is open answers at once and forgets the hand-outs.
    bool answered = false;
    manager().logIn([&answered](bool success, bool, const std::string&) { answered = success; });
    EXPECT_TRUE(answered);
    platform->reply(friendsReply({"a", "b", "c"}));
    EXPECT_NE(manager().popNextFriendToInvite(), nullptr);

    // Logging out empties the optional itself, not just the list, so having no list yet and having
    // a list of none stay distinguishable.
    manager().logOut();
    EXPECT_FALSE(manager().friends().has_value());
    EXPECT_EQ(manager().popNextFriendToInvite(), nullptr);
}

TEST_F(FacebookManagerTest, AWinOffersTheShareOncePerRunAndAcceptingPostsItOnTheWall)
{
    logInWithFriends({});
    missionEnded(false);
    EXPECT_EQ(shown(), "none") << "a loss";
    missionEnded(true);
    EXPECT_EQ(shown(), "share?");
    platform->calls.clear();
    tapYes();
    ASSERT_THAT(platform->calls, testing::SizeIs(1));
    // The scripted platform logs a post as the path followed by its JSON, so cutting the prefix
    // leaves something that can be parsed and compared field by field.
    const auto post = Value::parse(platform->calls[0].substr(std::string("POST me/feed ").size()));
    EXPECT_EQ(post.get("message").toString(), "I beat Rust Bay");
    EXPECT_EQ(post.get("caption").toString(), "caption");
    EXPECT_EQ(post.get("description").toString(), "Rust Bay is down");
    EXPECT_EQ(post.get("name").toString(), "Rivetfall");
    EXPECT_EQ(post.get("link").toString(), FacebookManager::APP_CENTRE_LINK);

    // The manager instance survives the log-out, and so does its memory that the share was
    // offered.
    manager().logOut();
    logInWithFriends({});
    missionEnded(true);
    EXPECT_EQ(shown(), "none") << "a second win, even after a new log-in";
}

TEST_F(FacebookManagerTest, WithoutThePublishPermissionNoShareIsOffered)
{
    // Set before the log-in so the permission is already missing when the manager learns of the
    // session.
    platform->publishGranted = false;
    logInWithFriends({});
    missionEnded(true);
    EXPECT_EQ(shown(), "none");
}

TEST_F(FacebookManagerTest, AnInvitationReplyIsASuccessACancelOrAnErrorShownToThePlayer)
{
    logInWithFriends({"a"});
    const auto friendToInvite = manager().popNextFriendToInvite();
    // The string "null" as an error counts as a cancel. Another error goes to the dialog alone, so
    // the callback is not called and heard stays "nothing". That case has to come last, because
    // its dialog is left open and would be read by a case after it.
    struct Case {
        Value reply;
        std::string heard;
        std::string dialog;
    } cases[] = {
        {Value::map({{"request", "r1"}}), "success", "none"},
        {Value::map({{"error", "null"}}), "cancel", "none"},
        {Value::map({{"error", "denied"}}), "nothing", "error denied"},
    };
    for (const auto& c : cases) {
        std::string heard = "nothing";
        manager().inviteFriend(friendToInvite, [&heard](bool success, bool cancelled, const std::string&) {
            heard = success ? "success" : cancelled ? "cancel" : "failure";
        });
        EXPECT_EQ(platform->calls.back(), R"(dialog apprequests {"message":"Come play Rivetfall with me!","to":"a"})");
        platform->reply(c.reply);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(shown(), c.dialog);
    }
}

TEST_F(FacebookManagerTest, AFailedOrCancelledLogInOnlyReachesTheCaller)
{
    for (const bool cancelled : {false, true}) {
        std::string heard;
        manager().logIn([&heard](bool success, bool userCancelled, const std::string& error) {
            // The two flags print as digits before the error text, so a cancel with no message is
            // "01" and a failure is "00no network".
            heard = std::to_string(success) + std::to_string(userCancelled) + error;
        });
        platform->session(false, cancelled, cancelled ? "" : "no network");
        EXPECT_EQ(heard, cancelled ? "01" : "00no network");
        EXPECT_EQ(shown(), "none");
        EXPECT_FALSE(manager().friends().has_value());
    }
}

TEST_F(FacebookManagerTest, ThePlatformThatAnswersAtOnceIsAlwaysLoggedInAndNeverHasAFriend)
{
    tindrel::Engine::setSocialPlatform(std::make_shared<tindrel::social::NoPlatform>());
    // The instance is dropped after the platform is swapped, so that manager() builds one over the
    // new platform; logging out of it changes nothing.
    FacebookManager::destroyInstance();
    EXPECT_TRUE(manager().loggedIn());
    bool answered = false;
    manager().logIn([&answered](bool success, bool, const std::string&) { answered = success; });
    EXPECT_TRUE(answered);
    EXPECT_EQ(manager().popNextFriendToInvite(), nullptr);
    manager().logOut();
    EXPECT_TRUE(manager().loggedIn());
    missionEnded(true);
    EXPECT_EQ(shown(), "none") << "the platform's permission is never checked, so no share is offered";
}

TEST_F(FacebookManagerTest, OnlyAnHttpsPortraitIsEverFetched)
{
    struct Case {
        const char* url;
        bool loadable;
    } cases[] = {{"https://graph.example/p.png", true},
                 {"http://graph.example/p.png", false},
                 {"textures/shared/main_menu.atf", false},
                 {"file:///etc/passwd", false},
                 {"https://", false}};
    for (const auto& c : cases)
        EXPECT_EQ(FacebookFriend::isLoadableUrl(c.url), c.loadable) << c.url;
    // A plain-http address and an asset path are never handed to the asset manager.
    for (const char* url : {"http://graph.example/p.png", "textures/shared/main_menu.atf"}) {
        FacebookFriend f(Value::map({{"id", "x"}, {"picture", Value::map({{"data", Value::map({{"url", url}})}})}}));
        f.loadPicture();
        // A refused address still marks the load as started, while the picture stays null.
        EXPECT_TRUE(f.pictureLoadStarted());
        EXPECT_EQ(f.picture(), nullptr);
    }
    // A picture entry without data, and missing name and install fields, give empty results
    // instead of an error.
    const FacebookFriend noPicture(Value::map({{"id", "y"}, {"picture", Value::map()}}));
    EXPECT_EQ(noPicture.pictureUrl(), std::nullopt);
    EXPECT_THAT(noPicture.firstName(), IsEmpty());
    EXPECT_FALSE(noPicture.installed());
}

} // namespace
} // namespace rivetfall::social
