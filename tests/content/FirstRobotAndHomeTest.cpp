// The first-robot and home screens in the started game, on a copy of the built content, driven
// by mouse clicks through SDL's event queue: a first start plays the robot's introduction, a
// click on Select gives the player the starter robot and brings the home screen with it; during
// a tutorial the first-robot screen pops itself instead and replaces only a robot the tutorial
// gave; the home screen shows the robot's level and experience, keeps the menu music playing
// and opens the feedback service's message centre when messages wait there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/tutorial/TutorialEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/tutorial/TutorialStepData.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "rivetfall/ui/screen/menu/HomeScreen.hpp"
#include "support/FakeSoundBackend.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/extensions/ScriptedExtensionBridge.hpp"
#include "tindrel/extensions/apptentive/Apptentive.hpp"
#include "tindrel/support/ApptentiveManager.hpp"
#include "tindrel/ui/transition/TransitionBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"
#include "tindrel/utils/Random.hpp"

namespace {

using content::testing::StartedGame;
using rivetfall::data::player::PlayerInfo;
using rivetfall::ui::screen::BotSelectionScreen;
using rivetfall::ui::screen::menu::HomeScreen;
using testing::ElementsAre;
using testing_support::Script;
using tindrel::core::ScreenManager;

// Each test builds a StartedGame and hands playOnTheFirstScreen a script of steps, each a
// condition to wait for and an action to run once it holds. The helpers build such steps and look
// the current screen up in the ScreenManager singleton every time, since screens are swapped and
// popped while a script plays. Actions run in the middle of play, so they mostly copy what they
// see into locals of the test, and the expectations compare those after the script has ended. What
// a test puts into process-wide managers, such as the name random, the audio manager or the
// extension bridge, it takes out again at its end.
const std::string MENU = ScreenManager::SCREEN_LAYER_MENU;

// Null when nothing is on the menu layer, which is how the tutorial test notices that the
// first-robot screen has popped itself.
std::shared_ptr<tindrel::ui::screen::ScreenBase> menuScreen()
{
    return ScreenManager::instance().getCurrentScreen(MENU);
}

// Null both for an empty layer and for a screen of another class, so a step can poll it before
// home has arrived.
std::shared_ptr<HomeScreen> shownHome()
{
    return std::dynamic_pointer_cast<HomeScreen>(menuScreen());
}

// A missing field comes back as a readable text naming its path, so a comparison fails with the
// reason in its message where a null field would crash the run.
std::string textOf(const tindrel::ui::SpriteBase& screen, const std::string& path)
{
    const auto field = screen.getLayoutItem<tindrel::ui::widget::TextField>(path);
    return field ? field->getText() : "(no " + path + ")";
}

/// The first-robot screen's introduction waits for the tap: its hint has faded in.
Script::Step introductionWaitsForTheTap()
{
    return {[] {
                // Each part is guarded by the one before: the cast gives null while another screen
                // is up, and the hint is then null too, so the condition just stays false until
                // the screen is there.
                const auto screen = std::dynamic_pointer_cast<BotSelectionScreen>(menuScreen());
                const auto hint = screen ? screen->getLayoutItem(BotSelectionScreen::TAP_HINT) : nullptr;
                // Visible alone is not enough, because the hint is already visible while its alpha
                // still climbs towards 1.
                return hint && hint->visible() && hint->alpha() >= 1;
            },
            [] {}};
}

/// A click in the middle of the first-robot screen's Select button.
Script::Step clickSelect(StartedGame& game)
{
    // The condition is met at once, so this step has to come after one that waits for the button
    // to be usable.
    return {[] { return true; },
            [&game] {
                // The bounds are taken when the step runs, as the button does not exist yet when
                // the script is put together. They are in stage coordinates; a button at x 100
                // with width 40 is clicked at x 120. The game is held by reference and has to
                // outlive the script.
                const auto r = game.selectButton()->getBounds(&game.stage());
                testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
            }};
}

/// The home screen has come in (its fade-in has ended).
Script::Step homeHasComeIn()
{
    return {[] {
                const auto home = shownHome();
                const auto fade = home ? home->inTransition() : nullptr;
                // A transition that has not begun is also not started, so the run count tells a
                // fade that has ended from one that is still to come.
                return fade && fade->currentRun() > 0 && !fade->isStarted();
            },
            [] {}};
}

/// Counts an event of the GlobalEventBus while it lives.
struct HeardEvents {
    // The listener is keyed by this object's address and a fixed word, because a lambda cannot be
    // compared with another one when the time comes to remove it.
    explicit HeardEvents(std::string name) : _name(std::move(name))
    {
        tindrel::events::GlobalEventBus::addEventListener(
            _name,
            platform::display::EventListener::keyed(this, "heard", [this](platform::display::Event&) { ++count; }));
    }
    // Removal goes by the same event name and key, so the empty lambda here is never meant to run.
    // Without it the bus would keep a callback into an object that is gone.
    ~HeardEvents()
    {
        tindrel::events::GlobalEventBus::removeEventListener(
            _name, platform::display::EventListener::keyed(this, "heard", [](platform::display::Event&) {}));
    }
    int count = 0;

  private:
    // Kept because the destructor has to name the same event the constructor listened to.
    std::string _name;
};

/// Puts in place a feedback service over a scripted extension with messages waiting; each
/// opening of its message centre counts in `opened`.
void feedbackWithMessages(int messages, int& opened)
{
    using tindrel::extensions::apptentive::Apptentive;
    // The bridge stays installed after this function returns and its answer holds `opened` by
    // reference, so the caller's counter must live until the bridge is replaced or taken out.
    auto bridge = std::make_shared<tindrel::extensions::ScriptedExtensionBridge>();
    const auto context = bridge->provide(Apptentive::EXTENSION_ID);
    context->answer("MESSAGE_COUNT", platform::runtime::Value(messages));
    // A callback is used here where the message count has a fixed answer, since each request has
    // to leave a trace in the counter.
    context->answerWith("SHOW_MESSAGE_CENTER", [&opened](const platform::runtime::ValueList&) {
        ++opened;
        return platform::runtime::Value();
    });
    // The bridge goes in before the manager is initialised, so that the feedback service is set up
    // over the scripted extension.
    tindrel::extensions::ExtensionContext::setBridge(bridge);
    tindrel::support::ApptentiveManager::init("player");
}

/// The menu music on a sound output that notes every pass it starts.
std::shared_ptr<support::FakeSoundBackend> recordMusic()
{
    auto backend = std::make_shared<support::FakeSoundBackend>();
    // The music has to be known to the fake output under the very path the home screen asks for.
    backend->addFile(HomeScreen::MUSIC, 60000);
    tindrel::core::AudioManager::Setup setup;
    setup.backend = backend;
    tindrel::core::AudioManager::createInstance(setup);
    // The audio manager and the caller share the backend, so the test can read the list of started
    // passes while the manager plays through it.
    return backend;
}

/// The screen of a layout replaced by a plain screen of the same name, for screens whose own
/// classes the home screen does not need.
void standIn(const std::string& layout)
{
    using tindrel::data::LayoutData;
    auto& store = tindrel::data::StaticDataManager::instance();
    const auto type = tindrel::data::StaticDataClass::of<LayoutData>();
    // An existing record of that name is taken out first, so that the plain one added below is the
    // one found under it.
    if (store.hasStaticData<LayoutData>(layout))
        store.removeStaticData(type, store.getStaticData(type, layout));
    // The name is spliced into the JSON as it is, so it must hold no quotes or backslashes. It
    // serves as the record's key and as the layout's id.
    store.addParsedStaticData(
        type, std::make_shared<LayoutData>(layout, platform::runtime::Value::parse(R"({"layout": {"id": ")" + layout +
                                                                                   R"(", "classType":
                                                                             "com.quorvane.tindrel.ui.screen.ScreenBase"}})")));
}

TEST(FirstRobotAndHome, AFirstStartGivesTheStarterRobotAtTheTapOnSelectAndComesHomeWithIt)
{
    StartedGame game{false, true};
    // A fixed seed makes the name drawn for the robot the same on every run. The source is static
    // to the class, which is why it is set back to null after the script.
    BotSelectionScreen::setNameRandom(std::make_shared<tindrel::utils::Random>(7));
    HeardEvents selectionComplete(rivetfall::tutorial::TutorialEvents::BOT_SELECTION_COMPLETE);
    std::shared_ptr<support::FakeSoundBackend> music;
    bool ownedNothingBeforeTheTap = false;
    std::vector<std::string> shown;
    // The order carries the test: the robot list is read and the recording output put in after the
    // introduction but before the click, so neither the gift nor home's first music start can be
    // missed. The closing wait and second fade give the second home time to start the music again,
    // if it were going to.
    ASSERT_TRUE(game.playOnTheFirstScreen({
        introductionWaitsForTheTap(),
        {[] { return true; },
         [&] {
             ownedNothingBeforeTheTap = PlayerInfo::current()->robotList().empty();
             music = recordMusic();
         }},
        clickSelect(game),
        homeHasComeIn(),
        {[] { return true; },
         [&] {
             const auto home = shownHome();
             // The texts are copied now because the swap at the end of this same step replaces the
             // home they are read from.
             shown = {textOf(*home, HomeScreen::ROBOT_NAME), textOf(*home, HomeScreen::ROBOT_DESC),
                      textOf(*home, HomeScreen::XP_STATS)};
             const auto bar =
                 std::dynamic_pointer_cast<tindrel::ui::widget::IProgressBar>(home->getLayoutItem(HomeScreen::XP_BAR));
             // The progress is kept as text to fit in with the other strings; std::to_string
             // writes six decimals, so an empty bar reads "0.000000".
             shown.push_back(bar ? std::to_string(bar->progress()) : "(no bar)");
             // Home again, as from the world map: the music goes on.
             ScreenManager::instance().swapScreen(MENU,
                                                  tindrel::core::LayoutManager::instance().createScreen("homeScreen"));
         }},
        StartedGame::wait(5),
        homeHasComeIn(),
    }));
    BotSelectionScreen::setNameRandom(nullptr);

    EXPECT_TRUE(ownedNothingBeforeTheTap) << "nothing is given before the introduction ends";
    const auto* player = PlayerInfo::current();
    ASSERT_EQ(player->robotList().size(), 1u);
    const auto robot = player->activeRobot();
    ASSERT_NE(robot, nullptr);
    // Ids count from 0, so the first robot given has id 0.
    EXPECT_EQ(robot->id(), 0);
    EXPECT_EQ(robot->level(), 1);
    EXPECT_EQ(robot->data()->key(), "basebot");
    // The name is stored as the text shown, not as a string id, and home shows it unchanged.
    EXPECT_EQ(robot->storedName().rfind("NAME_", 0), std::string::npos) << robot->storedName();
    EXPECT_FALSE(robot->storedName().empty());
    // At level 1 the next level takes 5 experience, so a robot that has earned none shows "0 / 5".
    EXPECT_THAT(shown, ElementsAre(robot->storedName(), "Level 1 Brawler", "0 / 5", std::to_string(0.0)));
    EXPECT_EQ(selectionComplete.count, 0) << "without a tutorial the screen swaps to home";
    ASSERT_NE(music, nullptr);
    // An assertion and not an expectation, because the next line reads the first entry.
    ASSERT_EQ(music->started().size(), 1u) << "the second home leaves the music playing";
    EXPECT_EQ(music->started()[0].path, HomeScreen::MUSIC);
    // Counting all screens of the class on the layer also catches one left underneath home, which
    // asking for the current screen would not.
    EXPECT_EQ(ScreenManager::instance().getAllScreensWithClass<BotSelectionScreen>(MENU).size(), 0u);
    tindrel::core::AudioManager::destroyInstance();
}

TEST(FirstRobotAndHome, DuringATutorialTheScreenPopsItselfAndReplacesOnlyARobotTheTutorialGave)
{
    // The two flags choose which robots the player owns before the introduction ends, and `owned`
    // lists in order what must be there after Select.
    struct Case {
        std::string name;
        bool earnedRobot;               // a robot the player has played, at level 3
        bool tutorialStarter;           // an untouched starter at level 1 with no experience
        std::vector<std::string> owned; // afterwards, "name id level"
    };
    const Case cases[] = {
        {"a new player", false, false, {"starter 0 1"}},
        {"the tutorial's starter again", false, true, {"starter 0 1"}},
        {"a returning player", true, true, {"Veteran 0 3", "starter 1 1"}},
    };
    // Each case plays in a game of its own, so robots and tutorial state do not carry over from
    // the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartedGame game{false, true};
        HeardEvents selectionComplete(rivetfall::tutorial::TutorialEvents::BOT_SELECTION_COMPLETE);
        std::string starterName;
        ASSERT_TRUE(game.playOnTheFirstScreen({
            {[] { return true; },
             [&] {
                 auto& store = tindrel::data::StaticDataManager::instance();
                 // The tweakable switched on, and a step active that never completes.
                 platform::runtime::Value tweakables =
                     store.getStaticData<rivetfall::data::TweakableData>("tweakables")->data();
                 tweakables.set("tutorialEnabled", true);
                 rivetfall::data::TweakableData::setOverride("tutorialEnabled", platform::runtime::Value());
                 // With no activate conditions the step has nothing to wait for, and its complete
                 // condition is always false, so the tutorial is still active when Select is
                 // clicked. The record is stored before the manager is initialised and told to
                 // activate its steps.
                 store.addParsedStaticData(
                     tindrel::data::StaticDataClass::of<rivetfall::tutorial::TutorialStepData>(),
                     std::make_shared<rivetfall::tutorial::TutorialStepData>(
                         "tutorial_first_robot", platform::runtime::Value::parse(R"({"activateConditions": [],
                             "completeConditions": [{"classType":
                             "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition", "args": [{}]}]})")));
                 auto& tutorials = rivetfall::tutorial::TutorialManager::instance();
                 tutorials.init(true);
                 tutorials.activateTutorialSteps();
                 auto* player = PlayerInfo::current();
                 const auto basebot = store.getStaticData<rivetfall::data::RobotData>("basebot");
                 if (c.earnedRobot) {
                     player->addRobot("Veteran", basebot);
                     // Level 1 takes 5 experience and level 2 takes 10, so 15 in all brings the
                     // robot exactly to level 3, as the expected "Veteran 0 3" says.
                     player->robotList().back()->addXP(5 + 10);
                 }
                 // Added after the veteran, so in the last case it holds id 1, and the starter
                 // that replaces it is expected under that same id.
                 if (c.tutorialStarter)
                     player->addRobot("Given before", basebot);
             }},
            introductionWaitsForTheTap(),
            clickSelect(game),
            {[] { return !menuScreen(); }, [] {}},
            StartedGame::wait(10),
        }));
        EXPECT_TRUE(rivetfall::tutorial::TutorialManager::instance().isTutorialActive());
        // Exactly one event: the tutorial is told of the choice here, where the first-start test
        // expects none.
        EXPECT_EQ(selectionComplete.count, 1);
        EXPECT_EQ(shownHome(), nullptr);
        const auto* player = PlayerInfo::current();
        std::vector<std::string> owned;
        // The active robot is written as "starter" because its name is drawn at random. That also
        // checks that the new robot, and not the veteran, was made the active one.
        for (const auto& robot : player->robotList())
            owned.push_back((robot == player->activeRobot() ? std::string("starter") : robot->storedName()) + " " +
                            std::to_string(robot->id()) + " " + std::to_string(robot->level()));
        EXPECT_EQ(owned, c.owned);
        // The manager is a singleton, so it is disposed before the next case sets up its own step.
        rivetfall::tutorial::TutorialManager::dispose();
    }
}

TEST(FirstRobotAndHome, HomeShowsTheExperienceToTheNextLevelAndOpensWaitingMessagesOnceItHasFadedIn)
{
    struct Case {
        int level;
        int xp;
        int messages;
        std::string desc;
        std::string xpText;
        double bar;
    };
    // The experience needed is five times the level, 15 at level 3 and 250 at level 50, and is
    // still 250 at level 64. The bar is the share of it: 6 of 15 gives 0.4, and 200 of 250 gives
    // 0.8.
    const std::vector<Case> cases{
        {1, 0, 0, "Level 1 Brawler", "0 / 5", 0},
        {3, 6, 2, "Level 3 Brawler", "6 / 15", 0.4},
        {50, 100, 0, "Level 50 Brawler", "100 / 250", 0.4},
        {64, 200, 1, "Level 64 Brawler", "200 / 250", 0.8},
    };
    StartedGame game{false, true};
    int opened = 0;
    std::vector<Script::Step> steps{
        {[] { return true; },
         [] {
             auto* player = PlayerInfo::current();
             player->addRobot(
                 "Rivet",
                 tindrel::data::StaticDataManager::instance().getStaticData<rivetfall::data::RobotData>("basebot"));
             player->setActiveRobot(0);
         }},
    };
    // Every case appends one entry to each of these three lists, so index i belongs to case i when
    // they are checked below.
    std::vector<std::vector<std::string>> shown;
    std::vector<int> openedWhileFading;
    std::vector<int> openedOnceIn;
    for (const auto& c : cases) {
        // The case is captured by value, since the step runs long after this loop has ended; the
        // counter is captured by reference because later steps read it.
        steps.push_back({[] { return true; },
                         [&opened, c] {
                             // Cleared before the new service goes in, so openings from the
                             // previous case are not counted again.
                             opened = 0;
                             feedbackWithMessages(c.messages, opened);
                             const auto robot = PlayerInfo::current()->activeRobot();
                             robot->setLevel(c.level);
                             // Only the difference is added, because the robot is carried from
                             // case to case: going from 6 to 100 adds 94. The level is set first,
                             // as 94 more at level 3 would pass the 15 needed there and raise the
                             // level.
                             robot->addXP(c.xp - robot->xp());
                             ScreenManager::instance().swapScreen(
                                 MENU, tindrel::core::LayoutManager::instance().createScreen("homeScreen"));
                         }});
        // Reads the counter as soon as a home screen is up and before the step that waits for the
        // fade, so an opening that came too early would show.
        steps.push_back({[] { return shownHome() != nullptr; }, [&] { openedWhileFading.push_back(opened); }});
        steps.push_back(homeHasComeIn());
        steps.push_back({[] { return true; },
                         [&] {
                             openedOnceIn.push_back(opened);
                             const auto home = shownHome();
                             const auto bar = std::dynamic_pointer_cast<tindrel::ui::widget::IProgressBar>(
                                 home->getLayoutItem(HomeScreen::XP_BAR));
                             shown.push_back({textOf(*home, HomeScreen::ROBOT_NAME),
                                              textOf(*home, HomeScreen::ROBOT_DESC),
                                              textOf(*home, HomeScreen::XP_STATS), std::to_string(bar->progress())});
                         }});
    }
    ASSERT_TRUE(game.playOnTheFirstScreen(steps, 3000));
    // The service goes before the bridge it was set up over. The bridge's answer refers to
    // `opened`, a local of this test, so it must not stay installed.
    tindrel::support::ApptentiveManager::destroyInstance();
    tindrel::extensions::ExtensionContext::setBridge(nullptr);
    ASSERT_EQ(shown.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.messages) + " messages");
        // The bar is compared as text on both sides, so 6 / 15 and 0.4 need to agree only to six
        // decimals.
        EXPECT_THAT(shown[i], ElementsAre("Rivet", c.desc, c.xpText, std::to_string(c.bar)));
        EXPECT_EQ(openedWhileFading[i], 0);
        // The message centre opens once however many messages wait; two messages still give 1.
        EXPECT_EQ(openedOnceIn[i], c.messages > 0 ? 1 : 0);
    }
}

TEST(FirstRobotAndHome, HomesPlayButtonSwapsInTheWorldMapAndItsOptionsButtonPushesTheSettings)
{
    StartedGame game{false, true};
    // The id is copied into the step, because the reference passed in may be gone by the time the
    // step runs.
    const auto click = [&game](const std::string& id) -> Script::Step {
        return {[] { return true; },
                [&game, id] {
                    // Home must be the current menu screen at this moment, so both clicks are
                    // placed after a step that has seen it come in or remain under the dialog.
                    const auto r = shownHome()->getLayoutItem(id)->getBounds(&game.stage());
                    testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
                }};
    };
    std::string dialogAfterOptions;
    std::string menuAfterOptions;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&game] {
             // Both plain layouts are stored before home is created, so that its buttons find them
             // when they are clicked.
             standIn("worldMapScreen");
             standIn("settingsScreen");
             // The settings' layout is not one the start-up preloads.
             tindrel::core::LayoutManager::instance().preload(
                 platform::runtime::Function::keyed(&game, "settingsPreloaded", [] {}), {}, {"settingsScreen"});
             auto* player = PlayerInfo::current();
             player->addRobot(
                 "Rivet",
                 tindrel::data::StaticDataManager::instance().getStaticData<rivetfall::data::RobotData>("basebot"));
             player->setActiveRobot(0);
             ScreenManager::instance().swapScreen(MENU,
                                                  tindrel::core::LayoutManager::instance().createScreen("homeScreen"));
         }},
        homeHasComeIn(),
        click(HomeScreen::OPTIONS_BUTTON),
        {[] { return ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG) != nullptr; },
         [&] {
             // The names of both layers are read while the dialog is open, because the last line
             // of this step closes it.
             dialogAfterOptions =
                 ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG)->name();
             menuAfterOptions = menuScreen()->name();
             // The settings are closed so that the next click reaches home's map button.
             ScreenManager::instance().popAllScreens(ScreenManager::SCREEN_LAYER_DIALOG);
         }},
        StartedGame::wait(20),
        click(HomeScreen::MAP_BUTTON),
        {[] { return menuScreen() && menuScreen()->name() == "widget_worldMapScreen"; }, [] {}},
        StartedGame::wait(20),
    }));
    EXPECT_EQ(dialogAfterOptions, "widget_settingsScreen");
    EXPECT_EQ(menuAfterOptions, "widget_homeScreen") << "the settings open over home";
    EXPECT_EQ(menuScreen()->name(), "widget_worldMapScreen");
    EXPECT_EQ(ScreenManager::instance().getAllScreensWithClass<HomeScreen>(MENU).size(), 0u) << "home was swapped out";
}

} // namespace
