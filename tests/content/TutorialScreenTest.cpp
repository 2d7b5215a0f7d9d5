// The tutorial's overlay from the built layout "tutorialScreen", on the tutorial layer of the
// started game above the first-robot screen, driven by mouse clicks through SDL's event queue:
// a replaced message fades out and the new one in (0.66 s in all), the spotlight's four panels
// close in on its rectangle, a tap inside the rectangle reaches the screen below without
// "TUTORIAL_CONTINUE", and a tap on a panel sends it and reaches nothing below.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/StartedGame.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/tutorial/TutorialEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/tutorial/SequenceData.hpp"
#include "rivetfall/tutorial/TutorialStepData.hpp"
#include "rivetfall/ui/screen/TutorialScreen.hpp"
#include "rivetfall/ui/widget/VisualFocusWidget.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/Action.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace {

using content::testing::StartedGame;
using platform::display::Point;
using platform::runtime::Value;
using rivetfall::ui::screen::TutorialScreen;
using testing::ElementsAre;
using tindrel::core::ScreenManager;

/// The layouts of a layout file of the game's content, filed as the loading screen files them.
void fileLayouts(const std::filesystem::path& file)
{
    // The file holds one map from layout name to record, and each entry is stored on its own under
    // its name. createScreen finds a layout by that name, so a test calls this before it creates
    // the screen.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const Value layouts = Value::parse(text.str());
    for (const auto& [name, record] : layouts.asMap())
        tindrel::data::StaticDataManager::instance().addParsedStaticData(
            tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>(),
            std::make_shared<tindrel::data::LayoutData>(name, record));
}

// Null while the tutorial layer has no screen or its current screen is of another class. The
// scripts therefore first wait for a result that is not null, and later steps use it without
// asking again.
std::shared_ptr<TutorialScreen> tutorialScreen()
{
    return std::dynamic_pointer_cast<TutorialScreen>(
        ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_TUTORIAL));
}

/// A display object's place and size, rounded to whole pixels.
std::vector<int> box(const platform::display::DisplayObject& d)
{
    // lround takes the nearest pixel where a plain cast would cut off the fraction: 639.6 becomes
    // 640, not 639. The order is x, y, width, height, and the tests index the result by it.
    return {static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y())),
            static_cast<int>(std::lround(d.width())), static_cast<int>(std::lround(d.height()))};
}

// The script's steps run in order, each waiting until its first function returns true and then
// running its second. The steps only take samples into the locals below; the expectations are
// checked once the script is through.
TEST(TutorialScreen, FadesItsMessagesClosesItsSpotlightAndLetsTapsInsideItsWindowThrough)
{
    StartedGame game{false, true};
    int continues = 0;
    // The listener object is kept in a variable because the same one is handed to
    // removeEventListener at the end.
    const auto onContinue = platform::display::EventListener::keyed(
        &continues, "continue", [&continues](platform::display::Event&) { ++continues; });
    int tapsBelow = 0;
    // A click gives more than one touch event, as the button goes down and comes up, so only BEGAN
    // is counted and one click adds one. The cast relies on the listener being added for
    // TouchEvent::TOUCH alone.
    const auto onSelectTouched =
        platform::display::EventListener::keyed(&tapsBelow, "below", [&tapsBelow](platform::display::Event& e) {
            const auto& touch = static_cast<platform::display::TouchEvent&>(e);
            if (!touch.touches().empty() && touch.touches().front()->phase() == platform::display::TouchPhase::BEGAN)
                ++tapsBelow;
        });
    struct Seen {
        std::string text;
        bool visible = false;
        double alpha = 0;
    };
    std::vector<Seen> message;
    // Builds a step that reads the message when the script reaches it, not when the list of steps
    // is put together. Each use appends one entry, so the order of the notes in the script is the
    // order of the indexes checked below.
    const auto note = [&]() -> testing_support::Script::Step {
        return {[] { return true; },
                [&] {
                    const auto* m = tutorialScreen()->message();
                    message.push_back({m->getText(), m->visible(), m->alpha()});
                }};
    };
    // The coordinates are captured by value because the step runs long after this call has
    // returned.
    const auto click = [](double x, double y) -> testing_support::Script::Step {
        return {[] { return true; }, [x, y] { testing_support::queueClick(x, y); }};
    };
    // Five boxes in the order window, top, bottom, left, right panel.
    std::vector<std::vector<int>> spotlight;
    // Held outside the script because several steps and the clean-up need it. It stays null if the
    // script does not get as far as the step that sets it.
    std::shared_ptr<platform::display::DisplayObject> select;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             // Filing has to come before createScreen, and both listeners are in place before the
             // overlay goes up, so no event of the overlay is missed.
             fileLayouts(game.content / "layouts/screen/tutorialScreen.json");
             tindrel::events::GlobalEventBus::addEventListener(rivetfall::tutorial::TutorialEvents::TUTORIAL_CONTINUE,
                                                               onContinue);
             // The listener sits on the button of the screen below, so it counts only touches that
             // got past the overlay.
             select = game.selectButton();
             select->addEventListener(platform::display::TouchEvent::TOUCH, onSelectTouched);
             ScreenManager::instance().pushScreen(
                 ScreenManager::SCREEN_LAYER_TUTORIAL,
                 tindrel::core::LayoutManager::instance().createScreen("tutorialScreen"));
         }},
        {[] { return tutorialScreen() != nullptr; }, [] {}},
        StartedGame::wait(5),
        {[] { return true; },
         [] {
             // The first argument shows the message, the second is a text key, and the points are
             // its place and size. The key is looked up: OPTIONS_TITLE reads back as "Options". No
             // earlier message has to fade out here, so wait(12) is enough for full alpha.
             tutorialScreen()->setMessage(true, "OPTIONS_TITLE", Point{340, 40}, Point{600, 80});
         }},
        StartedGame::wait(12),
        note(), // faded in
        {[] { return true; },
         [] {
             // Replaces a message that is showing, so both halves of the fade run. The notes that
             // follow fall 5, 12 and 22 waits after this call: in the fade-out, in the fade-in and
             // after the end.
             tutorialScreen()->setMessage(true, "PAUSE_TITLE", Point{340, 600}, Point{600, 80});
         }},
        StartedGame::wait(5),
        note(), // the old text fading out
        StartedGame::wait(7),
        note(), // the new one placed, fading in
        StartedGame::wait(10),
        note(), // in
        // The spotlight around the Select button of the screen below.
        {[] { return true; },
         [&] {
             // The bounds are taken in the stage's coordinates, so the window lies exactly over
             // the button wherever its parents have put it.
             const auto r = select->getBounds(&game.stage());
             tutorialScreen()->setVisualFocusWidget(true, r.x, r.y, r.width, r.height);
         }},
        StartedGame::wait(12),
        {[] { return true; },
         [&] {
             // Read after wait(12), when the panels have stopped moving; an earlier reading would
             // give boxes on their way in. The window comes first because the expected panels are
             // worked out from it.
             auto& focus = *tutorialScreen()->visualFocusWidget();
             for (const char* id : {"window", "topPanel", "bottomPanel", "leftPanel", "rightPanel"})
                 spotlight.push_back(box(*focus.getLayoutItem(id)));
         }},
        // Inside the window: the button below takes it.
        {[] { return true; },
         [&] {
             // The middle of the button is also the middle of the window, as both come from the
             // same bounds. A button at x 500 and 280 wide is clicked at x 640.
             const auto r = select->getBounds(&game.stage());
             testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
         }},
        StartedGame::wait(3),
        click(640, 60), // on the top panel
        StartedGame::wait(3),
    }));
    // The listener refers to a local counter, and the event bus is global, so the listener is
    // taken off before the counter goes out of scope.
    tindrel::events::GlobalEventBus::removeEventListener(rivetfall::tutorial::TutorialEvents::TUTORIAL_CONTINUE,
                                                         onContinue);
    // The button has a listener only if the step that found it has run.
    if (select)
        select->removeEventListener(platform::display::TouchEvent::TOUCH, onSelectTouched);

    // Asserted, not expected, because the lines below index the four notes.
    ASSERT_EQ(message.size(), 4u);
    EXPECT_EQ(message[0].text, "Options");
    EXPECT_TRUE(message[0].visible);
    EXPECT_DOUBLE_EQ(message[0].alpha, 1);
    EXPECT_EQ(message[1].text, "Options") << "the old text fades out first";
    // Old text with alpha below 1 shows that the text is not swapped as soon as setMessage is
    // called.
    EXPECT_LT(message[1].alpha, 1);
    EXPECT_EQ(message[2].text, "Paused");
    // The new text is already set while alpha is still below 1, so the swap falls between the two
    // fades.
    EXPECT_LT(message[2].alpha, 1);
    EXPECT_EQ(message[3].text, "Paused");
    EXPECT_DOUBLE_EQ(message[3].alpha, 1) << "in after 0.66 s";

    ASSERT_EQ(spotlight.size(), 5u);
    // The panels and the window must tile the 1280 by 800 stage without gap or overlap. For a
    // window at 500, 600 of 280 by 80, the top panel is 0, 0, 1280, 600, the bottom 0, 680, 1280,
    // 120, the left 0, 600, 500, 80 and the right 780, 600, 500, 80.
    const auto& w = spotlight[0];
    const int x = w[0], y = w[1], width = w[2], height = w[3];
    EXPECT_THAT(spotlight[1], ElementsAre(0, 0, 1280, y));
    EXPECT_THAT(spotlight[2], ElementsAre(0, y + height, 1280, 800 - (y + height)));
    EXPECT_THAT(spotlight[3], ElementsAre(0, y, x, height));
    EXPECT_THAT(spotlight[4], ElementsAre(x + width, y, 1280 - (x + width), height));
    // Two clicks were made and each counter must stand at one. A 2 here would mean that the click
    // on the panel also got through to the button.
    EXPECT_EQ(tapsBelow, 1) << "the tap inside the window reached the button below";
    EXPECT_EQ(continues, 1) << "only the tap on the panel sent TUTORIAL_CONTINUE";
}

// Runs the actions three times: with no tutorial screen, to show things on the screen, and to hide
// some of them again. The queues are kept so that the end of the test can ask whether they got
// through their actions.
TEST(TutorialScreen, TheTutorialActionsFromDataDriveItAndDoNothingWithoutIt)
{
    StartedGame game{false, true};
    // Each action as data names it, through the game's object constructor.
    const auto action = [](const std::string& kind, const std::string& args) {
        // args is pasted in as JSON text, so it must be a whole array: "TutorialHandAction" with
        // "[true]" gives an object whose classType ends in that name and whose args are [true].
        // The result is null if what was built is not an Action.
        return std::dynamic_pointer_cast<tindrel::core::action::Action>(
            tindrel::Engine::objectConstructor().create(Value::parse(
                R"({"classType": "com.quorvane.rivetfall.core.action.)" + kind + R"(", "args": )" + args + "}")));
    };
    // All actions are queued before the start, in the order given. The queue is returned so that
    // the caller keeps it alive and can look at its state later.
    const auto run = [&](std::vector<std::pair<std::string, std::string>> actions) {
        auto queue = std::make_shared<tindrel::core::action::ActionQueue>();
        for (const auto& [kind, args] : actions)
            queue->enqueueAction(action(kind, args));
        queue->start();
        return queue;
    };
    std::shared_ptr<tindrel::core::action::ActionQueue> withoutScreen, shown, hidden;
    bool focusShown = false, handShown = false, messageShown = false, spriteAdded = false, spriteGone = false;
    std::vector<int> hand;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             // This has to run before the screen is pushed below, since it tests the actions while
             // the tutorial layer holds no such screen.
             withoutScreen = run({{"VisualFocusAction", "[true, 1, 2, 3, 4]"},
                                  {"TutorialHandAction", "[true]"},
                                  {"TutorialTextAction", R"([true, "OPTIONS_TITLE", 0, 0, 100, 40])"},
                                  {"TutorialSpriteAction", R"([true, "dialogBackground"])"}});
             fileLayouts(game.content / "layouts/screen/tutorialScreen.json");
             ScreenManager::instance().pushScreen(
                 ScreenManager::SCREEN_LAYER_TUTORIAL,
                 tindrel::core::LayoutManager::instance().createScreen("tutorialScreen"));
         }},
        {[] { return tutorialScreen() != nullptr; }, [] {}},
        {[] { return true; },
         [&] {
             // The text action takes the same values as setMessage: show, key, x, y, width,
             // height. The hand's 640 and 400 are compared with its place afterwards.
             shown = run({{"VisualFocusAction", "[true, 100, 200, 300, 150]"},
                          {"TutorialHandAction", "[true, 640, 400]"},
                          {"TutorialTextAction", R"([true, "OPTIONS_TITLE", 340, 40, 600, 80])"},
                          {"TutorialSpriteAction", R"([true, "dialogBackground"])"}});
         }},
        StartedGame::wait(15),
        {[] { return true; },
         [&] {
             // The state is copied out before the hiding actions below change it; the hand, for
             // one, is no longer visible after them.
             const auto screen = tutorialScreen();
             focusShown = screen->visualFocusWidget()->visible();
             handShown = screen->handPointer()->visible();
             hand = box(*screen->handPointer());
             messageShown = screen->message()->visible() && screen->message()->getText() == "Options";
             // The sprite is found by its asset name with "widget_" in front, and is looked up the
             // same way after its removal.
             spriteAdded = screen->getChildByName("widget_dialogBackground") != nullptr;
             hidden =
                 run({{"TutorialSpriteAction", R"([false, "dialogBackground"])"}, {"TutorialHandAction", "[false]"}});
             // Checked in the same step, with no wait after the start, so the sprite must already
             // be gone when run returns.
             spriteGone = screen->getChildByName("widget_dialogBackground") == nullptr;
         }},
    }));
    EXPECT_TRUE(withoutScreen->yielding()) << "without a tutorial screen every action completes";
    EXPECT_TRUE(shown->yielding()) << "each completes at once";
    EXPECT_TRUE(hidden->yielding());
    EXPECT_TRUE(focusShown);
    EXPECT_TRUE(handShown);
    // Only the hand's place is compared, not its width and height.
    EXPECT_EQ(hand[0], 640);
    EXPECT_EQ(hand[1], 400);
    EXPECT_TRUE(messageShown);
    EXPECT_TRUE(spriteAdded);
    EXPECT_TRUE(spriteGone);
    // Read after the script has ended, so the overlay must still be on its layer; only the hand
    // was hidden, not the screen.
    EXPECT_FALSE(tutorialScreen()->handPointer()->visible());
}

// Pushes the intro with a video path that does not exist, then waits for the end event and for the
// screen underneath to be current again. The last argument, 600, bounds the script, so an intro
// that never goes fails the test.
TEST(TutorialScreen, TheIntroScreenWhoseClipFailsReportsItsEndAndGoes)
{
    StartedGame game{false, true};
    // A count and not a flag, so that a second report of the end would show.
    int introsComplete = 0;
    const auto onIntro = platform::display::EventListener::keyed(
        &introsComplete, "intro", [&introsComplete](platform::display::Event&) { ++introsComplete; });
    const auto menuName = [] {
        // An empty name stands for a layer without a screen, so the waiting conditions can compare
        // names at any moment.
        const auto screen = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
        return screen ? screen->name() : std::string();
    };
    bool shown = false;
    ASSERT_TRUE(game.playOnTheFirstScreen(
        {
            {[] { return true; },
             [&] {
                 // The layout made below names tutorialIntroScreen as its base and replaces only
                 // the item openingVideo, so the base must be filed by the time the screen is
                 // created.
                 fileLayouts(game.content / "layouts/screen/tutorialIntroScreen.json");
                 // The game's intro screen over a clip that is not there.
                 tindrel::data::StaticDataManager::instance().addParsedStaticData(
                     tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>(),
                     std::make_shared<tindrel::data::LayoutData>(
                         "introWithoutItsClip",
                         Value::parse(R"({"layout": {"id": "introWithoutItsClip", "layout": "tutorialIntroScreen",
                             "items": [{"id": "openingVideo", "classType": "com.quorvane.tindrel.ui.widget.NativeVideoPlayer",
                                        "video": "video/none.mkv", "loop": false, "width": 1280, "height": 800}]}})")));
                 // Added before the push, because the clip may fail as soon as the screen starts.
                 tindrel::events::GlobalEventBus::addEventListener(rivetfall::tutorial::TutorialEvents::INTRO_COMPLETE,
                                                                   onIntro);
                 ScreenManager::instance().pushScreen(
                     ScreenManager::SCREEN_LAYER_MENU,
                     tindrel::core::LayoutManager::instance().createScreen("introWithoutItsClip"));
             }},
            {[&] { return menuName() == "widget_introWithoutItsClip"; }, [&] { shown = true; }},
            {[&] { return introsComplete > 0 && menuName() == "widget_botSelectionScreen"; }, [] {}},
            StartedGame::wait(10),
        },
        600));
    tindrel::events::GlobalEventBus::removeEventListener(rivetfall::tutorial::TutorialEvents::INTRO_COMPLETE, onIntro);
    EXPECT_TRUE(shown);
    // The script goes on for wait(10) after the first event, which gives a second one time to
    // arrive and be counted.
    EXPECT_EQ(introsComplete, 1) << "once, though the clip both fails and ends";
}

// Three actions run one after another on the dialog layer, each counted by its completions. The
// first two screens are popped by the script, so that the next one starts on an empty layer; the
// last is closed by a click.
TEST(TutorialScreen, AMenuActionPushesItsScreensAndADialogActionWaitsForItsButtonWhenAsked)
{
    StartedGame game{false, true};
    const auto action = [](const std::string& kind, const std::string& args) {
        return std::dynamic_pointer_cast<tindrel::core::action::Action>(
            tindrel::Engine::objectConstructor().create(Value::parse(
                R"({"classType": "com.quorvane.rivetfall.core.action.)" + kind + R"(", "args": )" + args + "}")));
    };
    // Held for the whole test, because the waiting action completes several steps after the one
    // that starts it.
    std::shared_ptr<tindrel::core::action::Action> menu, waiting, notWaiting;
    // Completions of each action, by name.
    std::map<std::string, int> completed;
    // The listener is added before start, since an action may complete inside that call. The name
    // is copied into the listener, which outlives the argument, and also keeps the listeners of
    // the different actions apart.
    const auto startCounted = [&](const std::shared_ptr<tindrel::core::action::Action>& a, const std::string& name) {
        a->addEventListener(
            tindrel::events::Events::ACTION_COMPLETE,
            platform::display::EventListener::keyed(
                &completed, name, [&completed, name](platform::display::Event&) { ++completed[name]; }));
        a->start();
    };
    // -1 means not read yet; as 0 is the expected value, a reading that was never taken cannot
    // pass for it.
    int completedWhileOpen = -1;
    // Null until the button exists, is visible and has reached full alpha, so a step that waits
    // for it waits for the dialog's fade-in as well.
    const auto dialogButton = [] {
        const auto dialog = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG);
        const auto button = dialog ? dialog->getLayoutItem("btnYes") : nullptr;
        return button && button->visible() && button->alpha() >= 1 ? button : nullptr;
    };
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             menu = action("ShowMenuAction", R"([{"SCREEN_LAYER_DIALOG": "settingsScreen"}])");
             startCounted(menu, "menu");
         }},
        {[] {
             // Compares the name too, since any other screen on this layer would not prove that
             // the action pushed the one it was given.
             const auto d = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG);
             return d && d->name() == "widget_settingsScreen";
         },
         [] { ScreenManager::instance().popAllScreens(ScreenManager::SCREEN_LAYER_DIALOG); }},
        StartedGame::wait(20),
        {[] { return true; },
         [&] {
             // The fifth argument asks the action to wait for the button. It is the only
             // difference from the dialog opened later, so the two counts show its effect alone.
             notWaiting = action("ShowDialogAction", R"(["", "PAUSE_TITLE", "BUTTON_CONTINUE", "", false, 0])");
             startCounted(notWaiting, "notWaiting");
         }},
        {[&] { return dialogButton() != nullptr; },
         [] { ScreenManager::instance().popAllScreens(ScreenManager::SCREEN_LAYER_DIALOG); }},
        StartedGame::wait(20),
        {[] { return true; },
         [&] {
             waiting = action("ShowDialogAction", R"(["", "PAUSE_TITLE", "BUTTON_CONTINUE", "", true, 0])");
             startCounted(waiting, "waiting");
         }},
        {[&] { return dialogButton() != nullptr; }, [] {}},
        // Once the dialog has come in, it takes touches.
        StartedGame::wait(30),
        {[] { return true; },
         [&] {
             // Must be read before the click is queued. The map gives 0 for a name that has no
             // entry yet, which is the value expected while the dialog is open.
             completedWhileOpen = completed["waiting"];
             const auto r = dialogButton()->getBounds(&game.stage());
             // The click is only queued here and handled later, so the next step waits for the
             // completion and does not check it at once.
             testing_support::queueClick(r.x + r.width / 2, r.y + r.height / 2);
         }},
        {[&] { return completed["waiting"] > 0; }, [] {}},
    }));
    EXPECT_EQ(completed["menu"], 1);
    EXPECT_EQ(completed["notWaiting"], 1) << "without waiting it completes as the dialog opens";
    EXPECT_EQ(completedWhileOpen, 0) << "waiting, it completes at the button";
    EXPECT_EQ(completed["waiting"], 1);
}

// Builds every action that the tutorial steps and sequences name in their data, without starting
// any, so a wrong class name or argument shows up even where no test plays that part.
TEST(TutorialScreen, EveryActionOfTheGamesTutorialAndSequencesIsBuiltFromItsData)
{
    StartedGame game{false, true};
    // Problems are gathered, not asserted one by one, so a single run lists all of them.
    std::vector<std::string> failures;
    std::size_t built = 0;
    ASSERT_TRUE(game.playOnTheFirstScreen({{[] { return true; }, [&] {
        auto& store = tindrel::data::StaticDataManager::instance();
        // where labels the list in the report: the third entry of a step with key "a" that builds
        // no action is reported as "a.activateActions[2]: no action".
        const auto buildAll = [&](const std::string& where, const Value& actions) {
            // A value that is not a list, such as a missing field, is passed over without a
            // failure.
            for (std::size_t i = 0; actions.isList() && i < actions.size(); ++i) {
                // The try is inside the loop, so an entry that throws is noted and the next ones
                // are still built.
                try {
                    if (std::dynamic_pointer_cast<tindrel::core::action::Action>(
                            tindrel::Engine::objectConstructor().create(actions.at(i))))
                        ++built;
                    else
                        failures.push_back(where + "[" + std::to_string(i) + "]: no action");
                } catch (const std::exception& e) {
                    failures.push_back(where + "[" + std::to_string(i) + "]: " + e.what());
                }
            }
        };
        using tindrel::data::StaticDataClass;
        const auto steps = store.getAllAsArray(StaticDataClass::of<rivetfall::tutorial::TutorialStepData>());
        // A failed ASSERT leaves only this lambda, not the test, so the checks after the script
        // still run.
        ASSERT_TRUE(steps);
        for (const auto& record : *steps) {
            const auto step = std::dynamic_pointer_cast<rivetfall::tutorial::TutorialStepData>(record);
            buildAll(step->key() + ".activateActions", step->activateActions());
            buildAll(step->key() + ".completeActions", step->completeActions());
        }
        const auto sequences = store.getAllAsArray(StaticDataClass::of<rivetfall::tutorial::SequenceData>());
        ASSERT_TRUE(sequences);
        for (const auto& sequence : *sequences)
            buildAll(sequence->key() + ".actions", sequence->data().get("actions"));
    }}}));
    EXPECT_THAT(failures, testing::IsEmpty());
    // Guards against an empty pass: with no records loaded there would be no failures either.
    EXPECT_GT(built, 50u);
}

} // namespace
