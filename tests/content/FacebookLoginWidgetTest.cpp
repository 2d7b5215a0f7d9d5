// The social log-in buttons in the built options dialog of the started game, driven by mouse
// clicks through SDL's event queue: with the desktop's platform that answers at once, and over a
// scripted platform that the player is logged out of.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/social/FacebookManager.hpp"
#include "rivetfall/ui/screen/SettingsScreen.hpp"
#include "rivetfall/ui/widget/FacebookLoginWidget.hpp"
#include "support/ScriptedSocialPlatform.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace {

using content::testing::StartedGame;
using platform::runtime::Value;
using rivetfall::social::FacebookManager;
using testing::ElementsAre;
using testing_support::Script;
using tindrel::core::ScreenManager;

// The settings screen and the message dialogs share this layer, so what is on top tells which of
// them the player faces. The steps ask again each time instead of keeping a pointer.
std::shared_ptr<tindrel::ui::screen::ScreenBase> top()
{
    return ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG);
}

// Null unless the settings screen is on top, so a message dialog over it hides the widget too.
// That lets "widget() != nullptr" serve as the wait for a dialog to have closed.
std::shared_ptr<rivetfall::ui::widget::FacebookLoginWidget> widget()
{
    const auto settings = std::dynamic_pointer_cast<rivetfall::ui::screen::SettingsScreen>(top());
    return settings ? settings->getLayoutItem<rivetfall::ui::widget::FacebookLoginWidget>("facebookLogin") : nullptr;
}

// Gives "none" when the top screen is no dialog or has no content field. The tests count on "none"
// while only the settings screen is open, both to wait for a dialog and to show that none came.
std::string message()
{
    const auto dialog = std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(top());
    return dialog && dialog->content() ? dialog->content()->text() : "none";
}

// A test writes its whole play as a list of steps, each a condition and an action, before the
// first one runs. Whatever depends on the running game is therefore looked up inside the lambdas,
// and the results are gathered in shown and dialogs to be compared after play returns.
class FacebookLoginWidgetTest : public ::testing::Test {
  protected:
    // The condition holds at once, so the action runs as soon as the script gets here.
    static Script::Step act(std::function<void()> action)
    {
        return {[] { return true; }, std::move(action)};
    }
    static Script::Step until(std::function<bool()> condition)
    {
        return {std::move(condition), [] {}};
    }
    static Script::Step openSettings()
    {
        return act([] {
            // The screen is created inside the action, when the step runs, not while the list is
            // being put together.
            ScreenManager::instance().pushScreen(
                ScreenManager::SCREEN_LAYER_DIALOG,
                tindrel::core::LayoutManager::instance().createScreen("settingsScreen"));
        });
    }
    // Waits for the widget to exist and then a little longer, so that clicks aim at a screen that
    // has settled.
    static std::vector<Script::Step> settingsShown()
    {
        return {until([] { return widget() != nullptr; }), StartedGame::wait(12)};
    }
    // The target is a function because the object may not exist yet when the step is written. Its
    // bounds are taken in stage coordinates and the click goes to the centre: x 100 and width 60
    // give 130.
    Script::Step click(std::function<platform::display::DisplayObject*()> target)
    {
        return act([this, target] {
            const auto r = target()->getBounds(&game->stage());
            testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
        });
    }
    Script::Step clickButton(const std::string& id)
    {
        // The id is captured by value, as the step outlives this call. The settings screen has to
        // be on top when it runs.
        return click([id] { return widget()->getLayoutItem(id).get(); });
    }
    // Needs a message dialog on top, so an until on message() goes before it. The cast gives the
    // lambda the pointer type that click expects.
    Script::Step clickDialog(bool yes)
    {
        return click([yes] {
            const auto dialog = std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(top());
            return static_cast<platform::display::DisplayObject*>(yes ? dialog->btnYes() : dialog->btnNo());
        });
    }
    // Joins the names of the visible buttons: "login" or "logout" when one shows, "loginlogout"
    // when both do and an empty string when neither does. A comparison with one name thus also
    // checks that the other button is hidden.
    Script::Step note()
    {
        return act([this] {
            shown.push_back(std::string(widget()->getLayoutItem("facebookLoginBtn")->visible() ? "login" : "") +
                            (widget()->getLayoutItem("facebookLogoutBtn")->visible() ? "logout" : ""));
        });
    }
    // Takes parts instead of single steps so that settingsShown, which is two steps, fits between
    // the others; they are joined in order.
    bool play(std::vector<std::vector<Script::Step>> parts)
    {
        std::vector<Script::Step> steps;
        for (auto& part : parts)
            steps.insert(steps.end(), part.begin(), part.end());
        return game->playOnTheFirstScreen(steps);
    }

    std::unique_ptr<StartedGame> game = std::make_unique<StartedGame>(false, true);
    // Made for each test, but in use only where a test hands it to the Engine.
    std::shared_ptr<testing_support::ScriptedSocialPlatform> platform =
        std::make_shared<testing_support::ScriptedSocialPlatform>();
    std::vector<std::string> shown;
    std::vector<std::string> dialogs;
};

TEST_F(FacebookLoginWidgetTest, WithThePlatformThatAnswersAtOnceTheLogOutShowsAndConfirmingItChangesNothing)
{
    // The second note is taken after the confirmation has closed and the settings screen is back
    // on top, so it shows the buttons as the answer left them.
    ASSERT_TRUE(play({{openSettings()},
                      settingsShown(),
                      {note(), clickButton("facebookLogoutBtn"), until([] { return message() != "none"; }),
                       act([this] { dialogs.push_back(message()); }), StartedGame::wait(10), clickDialog(true),
                       until([] { return widget() != nullptr; }), StartedGame::wait(10), note()}}));
    EXPECT_THAT(shown, ElementsAre("logout", "logout"));
    EXPECT_THAT(dialogs, ElementsAre(tindrel::utils::Localization::translate("FACEBOOK_CONFIRM_LOGOUT")));
    EXPECT_TRUE(FacebookManager::instance().loggedIn());
}

TEST_F(FacebookLoginWidgetTest, LoggedOutAFailedLogInShowsTheErrorACancelShowsNothingAndASuccessTurnsTheButtons)
{
    // Plays the platform's part in one log-in: sets whether a session is open, then calls the
    // callback that the game left in platform->session.
    const auto answerSession = [this](bool success, bool cancelled, const std::string& error) {
        return act([this, success, cancelled, error] {
            platform->sessionOpen = success;
            auto answer = std::move(platform->session);
            // Cleared before the call, because a moved-from function has no specified state and
            // sessionAsked must not take an answered request for the next one. A new request made
            // during the answer is kept as well.
            platform->session = nullptr;
            answer(success, cancelled, error);
            // The platform announces a successful session as the wrapper does.
            if (success)
                platform->dispatchEventWith(FacebookManager::LOGIN_SUCCESS);
        });
    };
    // One step used for all three attempts; each copy reads platform->session when it runs.
    const auto sessionAsked = until([this] { return platform->session != nullptr; });
    // The scripted platform is set first and the manager dropped next, both before the settings
    // open, so that the widget meets a manager made after the change.
    ASSERT_TRUE(play({{act([this] {
                           tindrel::Engine::setSocialPlatform(platform);
                           FacebookManager::destroyInstance();
                       }),
                       openSettings()},
                      settingsShown(),
                      {note(),
                       clickButton("facebookLoginBtn"),
                       sessionAsked,
                       answerSession(false, false, "offline"),
                       until([] { return message() != "none"; }),
                       act([this] { dialogs.push_back(message()); }),
                       StartedGame::wait(10),
                       clickDialog(true),
                       until([] { return widget() != nullptr; }),
                       StartedGame::wait(10),
                       clickButton("facebookLoginBtn"),
                       sessionAsked,
                       answerSession(false, true, ""),
                       StartedGame::wait(5),
                       act([this] { dialogs.push_back(message()); }),
                       clickButton("facebookLoginBtn"),
                       sessionAsked,
                       answerSession(true, false, ""),
                       StartedGame::wait(3),
                       note()}}));
    // Only two notes are taken, before the first attempt and after the third. The dialogs list has
    // the error text with "offline" filled in, then "none" for the cancelled attempt.
    EXPECT_THAT(shown, ElementsAre("login", "logout"));
    EXPECT_THAT(dialogs, ElementsAre(tindrel::utils::Localization::parse("FACEBOOK_ERROR_MESSAGE",
                                                                         Value::map({{"error", "offline"}})),
                                     "none"));
}

} // namespace
