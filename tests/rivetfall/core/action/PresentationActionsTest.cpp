// The speech, speech-bubble and tap actions built from descriptors as scripts write them, on a
// game loop driven tick by tick and a stage fed by scripted touches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/core/action/RobotSpeechAction.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/ButtonTestSupport.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::core::action {
namespace {

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tindrel::core::action::Action;
using tindrel::core::action::ActionQueue;
using tindrel::ui::widget::TextField;

// Drives speech, bubble and tap actions through simulated time and checks what the player would
// see at each moment. Run puts the fixture's objects into a queue's scope under the names the
// descriptors use, starts the action and counts its completions. Time moves only through tick and
// ticksFor, so the text shown right after a Run is the action's first step, before any tick. The
// game loop, the dictionary and the input-block listener are shared engine state, set up in the
// constructor and released in the destructor.
const std::string KIND = "com.quorvane.rivetfall.core.action.";
// About thirty ticks a second. The waits in the tests are rounded up to whole ticks of this
// length.
constexpr std::int64_t TICK_MS = 33;

class PresentationActionsTest : public tindrel::ui::testing::TouchWorld, public ::testing::Test {
  protected:
    PresentationActionsTest()
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<CustomObjectConstructorCore>());
        // The engine keeps a pointer to a member of this fixture, so the destructor has to reset
        // it before the loop is gone.
        tindrel::Engine::setGameLoop(&loop);
        // The actions are given keys such as HELLO, and the text they type is looked up here.
        // Inside the raw string, \n is a JSON escape, so TWO_LINES becomes a text with a real line
        // break.
        tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase", Value::parse(R"({"dictionary": {"HELLO": "Hello", "TWO_LINES": "Hi\nyou",
                "LONGER": "Greetings, partner"}})")));
        bubble->setName("widget_robotSpeech");
        // A bubble action types into the text field it finds inside the bubble, so the child needs
        // this name. The field object, which has no such child, is used further down to provoke
        // the error.
        bubbleText->setName("widget_text");
        bubble->addChild(bubbleText);
        stage->addChild(bubble);
        // Records the flag of each BLOCK_INPUT event in order, so a test can compare the exact
        // sequence of blocks and releases.
        tindrel::events::GlobalEventBus::addEventListener(events::RivetfallEvents::BLOCK_INPUT,
                                                          EventListener::keyed(this, "block", [this](Event& event) {
                                                              blocks.push_back(event.data().get("block").toBool());
                                                          }));
    }
    ~PresentationActionsTest() override
    {
        // The listener is identified by its key, this fixture and "block", so the callback given
        // for the removal can be empty.
        tindrel::events::GlobalEventBus::removeEventListener(events::RivetfallEvents::BLOCK_INPUT,
                                                             EventListener::keyed(this, "block", [](Event&) {}));
        tindrel::Engine::setGameLoop(nullptr);
        tindrel::utils::Localization::dispose();
    }

    // args is spliced in as raw JSON and must be a whole array. The result is null if the created
    // object is not an Action.
    static std::shared_ptr<Action> build(const std::string& kind, const std::string& args)
    {
        return std::dynamic_pointer_cast<Action>(tindrel::Engine::objectConstructor().create(
            Value::parse(R"({"classType": ")" + KIND + kind + R"(", "args": )" + args + "}")));
    }

    /// An action started on a queue of its own whose scope holds the test's objects; counts the
    /// action's completions.
    struct Run {
        std::shared_ptr<ActionQueue> queue = std::make_shared<ActionQueue>();
        std::shared_ptr<Action> action;
        int completions = 0;
        Run(PresentationActionsTest& test, std::shared_ptr<Action> started) : action(std::move(started))
        {
            // The scope has to be filled before start(), since the action looks up its names there
            // when it runs.
            queue->setObjectInScope("field", Value(test.field));
            queue->setObjectInScope("robotSpeech", Value(test.bubble));
            queue->setObjectInScope("target", Value(test.target));
            queue->setObjectInScope("hint", Value(test.hint));
            // Listens to the action rather than the queue and counts instead of setting a flag, so
            // a second completion would be noticed. It is added before start() to catch an action
            // that completes at once.
            action->addEventListener(tindrel::events::Events::ACTION_COMPLETE,
                                     EventListener::keyed(this, "done", [this](Event&) { ++completions; }));
            queue->enqueueAction(action);
            queue->start();
        }
    };

    /// One game-loop tick, with the bubble updated as its layer would update it.
    void tick(std::int64_t ms = TICK_MS)
    {
        // The clock moves first so that the loop sees the new time when it ticks. The bubble needs
        // its own update because the loop here has no layer that would do it.
        clock.advance(ms);
        loop.tick();
        bubble->update(static_cast<double>(ms));
    }
    void ticksFor(double seconds)
    {
        // Rounds up to whole ticks: 0.2 s becomes 7 ticks or 231 ms, and 1.1 s becomes 34 ticks or
        // 1122 ms. Limits checked around a wait must allow for up to one extra tick.
        for (std::int64_t left = static_cast<std::int64_t>(seconds * 1000); left > 0; left -= TICK_MS)
            tick();
    }

    // Declared before loop, which is built on it; members are initialised in this order and
    // destroyed in reverse.
    platform::runtime::ManualClock clock;
    tindrel::core::GameLoop loop{clock, nullptr};
    std::shared_ptr<TextField> field = std::make_shared<TextField>();
    std::shared_ptr<tindrel::ui::SpriteBase> bubble = std::make_shared<tindrel::ui::SpriteBase>();
    std::shared_ptr<TextField> bubbleText = std::make_shared<TextField>();
    std::shared_ptr<tindrel::ui::SpriteBase> target = std::make_shared<tindrel::ui::SpriteBase>();
    std::shared_ptr<tindrel::ui::SpriteBase> hint = std::make_shared<tindrel::ui::SpriteBase>();
    std::vector<bool> blocks;
};

TEST_F(PresentationActionsTest, EachTypingStepShowsTwoMoreCharactersPaddedWithOneLineBreakPerLineLeft)
{
    struct Case {
        const char* text;
        std::size_t position;
        const char* shown;
    };
    // position is the index of the last character shown, so 2 shows three characters, and a
    // position past the end shows the whole text. The line breaks add up to those of the full text
    // plus one: "ab\ncd\nef" at 0 shows "a" and three breaks, while "Hi\nyou" at 2 has already
    // typed one break and is padded with one more.
    const Case cases[] = {
        {"Hello", 2, "Hel\n"},
        {"Hello", 4, "Hello\n"},
        {"Hello", 5, "Hello\n"},
        {"Hi\nyou", 2, "Hi\n\n"},
        {"Hi\nyou", 4, "Hi\nyo\n"},
        {"ab\ncd\nef", 0, "a\n\n\n"},
        {"h\xC3\xA9llo", 2, "h\xC3\xA9l\n"}, // characters, not bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(RobotSpeechAction::shownText(c.text, c.position), c.shown) << c.text << " at " << c.position;
}

TEST_F(PresentationActionsTest, FiveCharactersShowThreeThenFiveAndAreClearedWithTheCompletion1Point2SecondsLater)
{
    Run run(*this, build("RobotSpeechAction", R"(["field", "HELLO"])"));
    // The first three characters appear while the action starts, and one tick adds the other two.
    EXPECT_EQ(field->getText(), "Hel\n");
    tick();
    EXPECT_EQ(field->getText(), "Hello\n");
    // The text is whole after the first 33 ms, so the clear is due at about 1.23 s. This wait ends
    // at 1155 ms, just before it, and the next one at 1386 ms, just after it.
    ticksFor(1.1);
    EXPECT_EQ(field->getText(), "Hello\n");
    EXPECT_EQ(run.completions, 0);
    ticksFor(0.2);
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(run.completions, 1);
    // Keeps the loop running well past the end to show that the completion is not repeated.
    ticksFor(2);
    EXPECT_EQ(run.completions, 1);
}

TEST_F(PresentationActionsTest, TheModesDecideWhenTheSpeechCompletesAndWhetherItsTextStays)
{
    struct Case {
        const char* args;
        int completionsAtStart;
        int completionsWhenTyped; // once the whole text shows
        const char* finalText;    // two seconds later
    };
    // The third argument completes the speech as soon as it starts, and the fourth decides whether
    // the text is cleared afterwards. Left out, the fourth means clearing, as the first row shows.
    // A speech that neither completes at once nor clears is done when its text is fully typed.
    const Case cases[] = {
        {R"(["field", "HELLO", true])", 1, 1, ""},
        {R"(["field", "HELLO", false, false])", 0, 1, "Hello\n"},
        {R"(["field", "HELLO", true, false])", 1, 1, "Hello\n"},
    };
    for (const auto& c : cases) {
        Run run(*this, build("RobotSpeechAction", c.args));
        EXPECT_EQ(run.completions, c.completionsAtStart) << c.args;
        // Seven ticks are plenty to type five characters but far short of the 1.2 s before a
        // clear, so the whole text must still be there in each mode.
        ticksFor(0.2);
        EXPECT_EQ(field->getText(), "Hello\n") << c.args;
        EXPECT_EQ(run.completions, c.completionsWhenTyped) << c.args;
        ticksFor(2);
        EXPECT_EQ(field->getText(), c.finalText) << c.args;
        EXPECT_EQ(run.completions, c.completionsWhenTyped) << c.args;
    }
}

TEST_F(PresentationActionsTest, ATwoLineTextAlwaysShowsTwoLineBreaksAndEndsWithTheWholeTextAndOne)
{
    Run run(*this, build("RobotSpeechAction", R"(["field", "TWO_LINES", false, false])"));
    std::vector<std::string> steps{field->getText()};
    // The limit of 20 samples ends the loop if the speech never completes. Each sample is taken
    // after its tick, so the step that completes the speech is included. The text stays afterwards
    // because the fourth argument is false.
    while (run.completions == 0 && steps.size() < 20) {
        tick();
        steps.push_back(field->getText());
    }
    // "Hi\nyou" goes through "Hi\n\n", "Hi\nyo\n" and "Hi\nyou\n", so the number of lines stays
    // the same while it is typed.
    for (const auto& step : steps)
        EXPECT_EQ(std::count(step.begin(), step.end(), '\n'), 2) << step;
    EXPECT_EQ(steps.back(), "Hi\nyou\n");
}

TEST_F(PresentationActionsTest, ALaterSpeechOnTheSameFieldCompletesTheEarlierOneWhosePendingClearItCancels)
{
    Run earlier(*this, build("RobotSpeechAction", R"(["field", "HELLO"])"));
    ticksFor(0.3); // typed, waiting to clear
    ASSERT_EQ(field->getText(), "Hello\n");
    // Starting the second speech is enough to complete the first, before any tick. Otherwise the
    // first speech's queue would be left waiting for a clear that has been cancelled.
    Run later(*this, build("RobotSpeechAction", R"(["field", "LONGER", false, false])"));
    EXPECT_EQ(earlier.completions, 1) << "the earlier speech's queue goes on";
    EXPECT_EQ(earlier.queue->numActions(), 0u);
    // Covers both the 8 or so ticks needed to type 18 characters and the moment at which the
    // earlier clear would have fired.
    ticksFor(2);
    EXPECT_EQ(field->getText(), "Greetings, partner\n") << "the earlier clear no longer fires";
    EXPECT_EQ(earlier.completions, 1);
    EXPECT_EQ(later.completions, 1);
}

TEST_F(PresentationActionsTest, SpeechSoundsPlayInOrderAfterTheSpeechHasCompletedAndAListOfOnePlaysOnce)
{
    // The sounds are registered under the same paths the descriptors name.
    for (const char* path : {"sfx/beep1.mp3", "sfx/beep2.mp3"}) {
        backend->addFile(path, 100);
        sounds->loaded[path] = tindrel::core::sound::Sound::load(backend, path);
    }
    // Moves the sound backend by 150, more than the 100 given to each file, so a sound that is
    // playing reaches its end. The game loop is not ticked in this test, so the sounds advance
    // without it.
    const auto passEnds = [this] {
        backend->advance(150);
        backend->pump();
    };
    Run two(*this, build("RobotSpeechAction", R"(["field", "HELLO", true, true, ["sfx/beep1.mp3", "sfx/beep2.mp3"]])"));
    EXPECT_EQ(two.completions, 1);
    // Three passes for two sounds: the extra one would reveal a list that starts over.
    passEnds();
    passEnds();
    passEnds();
    EXPECT_THAT(played(), ElementsAre("sfx/beep1.mp3", "sfx/beep2.mp3"));

    Run one(*this, build("RobotSpeechAction", R"(["field", "HELLO", true, true, ["sfx/beep1.mp3"]])"));
    passEnds();
    passEnds();
    // played() keeps the earlier entries, so the single sound adds exactly one more despite two
    // passes.
    EXPECT_THAT(played(), ElementsAre("sfx/beep1.mp3", "sfx/beep2.mp3", "sfx/beep1.mp3"));
}

TEST_F(PresentationActionsTest, AHiddenBubbleFadesInOverAFifthOfASecondBeforeItsTextIsTyped)
{
    bubble->setVisible(false);
    Run run(*this, build("RobotSpeechBubbleAction", R"([true, "robotSpeech", "HELLO", false, false])"));
    // The bubble is made visible at once but fully transparent, and its text stays empty until the
    // fade is over.
    EXPECT_TRUE(bubble->visible());
    EXPECT_DOUBLE_EQ(bubble->alpha(), 0);
    EXPECT_EQ(bubbleText->getText(), "");
    // Three ticks are 99 ms, about halfway through the 200 ms fade. The following 231 ms finish it
    // and leave time to type the text.
    tick();
    tick();
    tick();
    EXPECT_GT(bubble->alpha(), 0);
    EXPECT_LT(bubble->alpha(), 1);
    EXPECT_EQ(bubbleText->getText(), "");
    ticksFor(0.2);
    EXPECT_DOUBLE_EQ(bubble->alpha(), 1);
    EXPECT_EQ(bubbleText->getText(), "Hello\n");
    EXPECT_EQ(run.completions, 1);

    // Shown already: the next speech types at once.
    Run next(*this, build("RobotSpeechBubbleAction", R"([true, "robotSpeech", "TWO_LINES", false, false])"));
    EXPECT_EQ(bubbleText->getText(), "Hi\n\n");
}

TEST_F(PresentationActionsTest, HidingABubbleCompletesAfterItsFadeAndLeavesItVisibleAtAlphaZeroForTheNextFadeIn)
{
    Run shown(*this, build("RobotSpeechBubbleAction", R"([true, "robotSpeech", "HELLO", false, false])"));
    ASSERT_EQ(bubbleText->getText(), "Hel\n");
    Run hidden(*this, build("RobotSpeechBubbleAction", R"([false, "robotSpeech", ""])"));
    // Hiding empties the text as soon as it starts, ahead of the fade.
    EXPECT_EQ(bubbleText->getText(), "");
    tick();
    EXPECT_EQ(hidden.completions, 0);
    ticksFor(0.2);
    EXPECT_EQ(hidden.completions, 1);
    // visible() stays true after a hide, so it cannot tell whether the bubble is showing. The next
    // speech has to go by the alpha of 0, which is why it fades in again instead of typing at
    // once.
    EXPECT_TRUE(bubble->visible());
    EXPECT_DOUBLE_EQ(bubble->alpha(), 0);
    Run again(*this, build("RobotSpeechBubbleAction", R"([true, "robotSpeech", "HELLO", false, false])"));
    EXPECT_EQ(bubbleText->getText(), "") << "it fades in again first";
}

TEST_F(PresentationActionsTest, ABlockingBubbleSpeechReleasesItsBlockWhenItCompletes)
{
    struct Case {
        const char* args;
        bool hidden;
        std::vector<bool> atStart;
        std::vector<bool> afterFade;
    };
    // The last three arguments are completeImmediately, clearing and blocking. A hidden bubble
    // delays the release until its fade-in has ended, whereas a visible one begins typing during
    // the start, so block and release both arrive before the first tick. Without blocking, no
    // event is sent.
    const Case cases[] = {
        // Blocked from the start until cleared 1.2 s after the typing.
        {R"([true, "robotSpeech", "HELLO", false, true, true])", false, {true}, {true}},
        // completeImmediately: released as soon as the typing begins, after the fade-in.
        {R"([true, "robotSpeech", "HELLO", true, true, true])", true, {true}, {true, false}},
        {R"([true, "robotSpeech", "HELLO", true, true, true])", false, {true, false}, {true, false}},
        {R"([true, "robotSpeech", "HELLO", false, true, false])", false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Each row starts with an empty record and a bubble in a known state, since the rows share
        // one fixture.
        blocks.clear();
        bubble->setVisible(!c.hidden);
        bubble->setAlpha(1);
        Run run(*this, build("RobotSpeechBubbleAction", c.args));
        EXPECT_EQ(blocks, c.atStart);
        ticksFor(0.3);
        EXPECT_EQ(blocks, c.afterFade);
        // Together with the earlier wait this makes about 1.85 s, longer than fade, typing and the
        // 1.2 s delay combined. A pending clear is therefore over before the next row reuses the
        // bubble.
        ticksFor(1.5);
        EXPECT_EQ(run.completions, 1);
        // Equal counts mean that each block was released, including the first row's, whose release
        // comes after the comparison above.
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), true), std::count(blocks.begin(), blocks.end(), false));
    }
}

TEST_F(PresentationActionsTest, ATapWaitMakesASpriteTouchableOnlyWhileItWaitsAndShowsItsHintUntilTheTap)
{
    // The quad gives the sprite an area of 100 by 80 to be hit, so (50, 40) lies inside it and
    // (300, 250) outside.
    target->addChild(std::make_shared<platform::display::Quad>(100, 80));
    target->setTouchable(false);
    stage->addChild(target);
    hint->setVisible(false);
    Run run(*this, build("WaitForTapAction", R"(["target", "hint"])"));
    EXPECT_TRUE(target->touchable());
    EXPECT_TRUE(hint->visible());
    EXPECT_DOUBLE_EQ(hint->alpha(), 0);
    // tick updates only the bubble, so the hint's fade must be driven by the game loop itself.
    ticksFor(0.3);
    EXPECT_DOUBLE_EQ(hint->alpha(), 1);
    touch("began", 300, 250); // beside the sprite
    EXPECT_EQ(run.completions, 0);
    // Ends the first gesture so that the next "began" starts a new one.
    touch("ended", 300, 250);
    touch("began", 50, 40);
    // The wait completes when the touch begins, not when it is lifted, and by then the sprite is
    // untouchable and the hint hidden again.
    EXPECT_EQ(run.completions, 1);
    EXPECT_FALSE(target->touchable());
    EXPECT_FALSE(hint->visible());
    touch("moved", 52, 40);
    touch("ended", 52, 40);
    EXPECT_EQ(run.completions, 1) << "the rest of the gesture does nothing more";
}

TEST_F(PresentationActionsTest, AScopeNameThatHoldsNoObjectOfTheKindIsAClearError)
{
    struct Case {
        const char* kind;
        const char* args;
        const char* message;
    };
    // Covers names missing from the scope as well as objects of the wrong kind: target exists but
    // is no text field, and field exists but contains no "text" child. The last row has a valid
    // target, so its error concerns the hint alone.
    const Case cases[] = {
        {"RobotSpeechAction", R"(["nothing", "HELLO"])", "finds no text field in scope under the name: [nothing]"},
        {"RobotSpeechAction", R"(["target", "HELLO"])", "finds no text field in scope under the name: [target]"},
        {"RobotSpeechBubbleAction", R"([true, "field", "HELLO"])",
         "finds no text field \"text\" in the bubble: [field]"},
        {"RobotSpeechBubbleAction", R"([true, "nothing", "HELLO"])",
         "finds no speech bubble in scope under the name: [nothing]"},
        {"WaitForTapAction", R"(["nothing"])", "finds no display object in scope under the name: [nothing]"},
        {"WaitForTapAction", R"(["target", "nothing"])",
         "finds no hint display object in scope under the name: [nothing]"},
    };
    // Building and starting both happen inside the lambda, since the names can only be resolved
    // against the scope that Run fills. HasSubstr compares just the part of the message that names
    // the problem.
    for (const auto& c : cases)
        EXPECT_THAT([&] { Run run(*this, build(c.kind, c.args)); },
                    ::testing::ThrowsMessage<platform::runtime::Error>(HasSubstr(c.message)))
            << c.kind << " " << c.args;
}

} // namespace
} // namespace rivetfall::core::action
