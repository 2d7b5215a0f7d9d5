/*
 * Drives a TouchProcessor with queued or scripted pointer changes and checks which display objects
 * hear a TouchEvent, in what order and with which phase. Changes are queued with enqueue or by a
 * ScriptedTouchSource and dispatched by advanceTime, which works in rounds: each round holds at
 * most one change per touch, and an object hears a round once. Events go from the touched object
 * up the chain of parents recorded when the touch began. The tests read the scene's log, whose
 * order is the dispatch order.
 */
#include "platform/display/TouchProcessor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::Error;
using platform::runtime::Value;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

/// A 400 x 300 stage with a panel holding quad "a" (100 x 50 at 10, 10) and quad "b"
/// (100 x 50 at 200, 10) on the stage itself. Each of a, panel, b and the stage logs
/// "<name>:<phase of the touch that concerns it>" ("none" when no touch does) for every touch
/// event it hears.
struct TouchScene {
    // The processor is built from the stage, so the stage is declared first. The listeners keep
    // references to this scene and its objects, so a scene must stay where it was created and not
    // be copied.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(400, 300);
    std::shared_ptr<DisplayObjectContainer> panel = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<Quad> a = std::make_shared<Quad>(100, 50);
    std::shared_ptr<Quad> b = std::make_shared<Quad>(100, 50);
    TouchProcessor touches{stage};
    std::vector<std::string> log;
    std::shared_ptr<TouchEvent> lastEvent;

    TouchScene()
    {
        // In stage coordinates a covers x 10 to 110 and b x 200 to 300, both y 10 to 60. Points
        // such as (20, 20) and (210, 20) therefore pick a and b, while (350, 200) hits the bare
        // stage.
        a->setX(10);
        a->setY(10);
        b->setX(200);
        b->setY(10);
        panel->addChild(a);
        stage->addChild(panel);
        stage->addChild(b);
        listen(*a, "a");
        listen(*panel, "panel");
        listen(*b, "b");
        listen(*stage, "stage");
    }
    // Logs under the given name. The lookup asks for the touch concerning this object, so an
    // object that the pointer has just left still gets the event but finds no touch, which is
    // logged as "none".
    void listen(DisplayObject& object, const std::string& name)
    {
        object.addEventListener(TouchEvent::TOUCH, EventListener::keyed(this, name, [this, name, &object](Event& e) {
                                    auto& te = dynamic_cast<TouchEvent&>(e);
                                    const auto touch = te.getTouch(&object);
                                    log.push_back(name + ":" + (touch ? touch->phase() : "none"));
                                }));
    }
    // Runs one processing step and returns a copy of what was logged in it. The log is cleared
    // first, so entries from earlier frames do not show up.
    std::vector<std::string> frame(double seconds = 0)
    {
        log.clear();
        touches.advanceTime(seconds);
        return log;
    }
};

} // namespace

TEST(TouchProcessorTest, AScriptedSequenceGivesTheRightPhasesOnTheRightTargets)
{
    TouchScene s;
    ScriptedTouchSource script({{0.0, 0, "hover", 20, 20},
                                {0.1, 0, "hover", 210, 20},
                                {0.2, 0, "began", 210, 20},
                                {0.3, 0, "moved", 350, 200},
                                {0.4, 0, "ended", 350, 200}});
    // The script has to advance first: it queues the changes that are now due, and the scene's
    // frame then dispatches them in the same step.
    auto frame = [&](double dt) {
        script.advanceTime(dt, s.touches);
        return s.frame(dt);
    };
    EXPECT_THAT(frame(0), ElementsAre("a:hover", "panel:hover", "stage:hover"));
    // The pointer moves from a to b: a (and its panel) hear that it left, then b hears it.
    EXPECT_THAT(frame(0.1), ElementsAre("a:none", "panel:none", "stage:hover", "b:hover"));
    EXPECT_THAT(frame(0.1), ElementsAre("b:began", "stage:began"));
    // Dragged off b: the touch stays with the object it began on.
    EXPECT_THAT(frame(0.1), ElementsAre("b:moved", "stage:moved"));
    EXPECT_THAT(frame(0.1), ElementsAre("b:ended", "stage:ended"));
    EXPECT_TRUE(script.isFinished());
    // The ended touch was still reported in its last frame and is removed afterwards, so the
    // following frame has nothing to tell.
    EXPECT_THAT(s.touches.currentTouches(), IsEmpty());
    EXPECT_THAT(frame(0.1), IsEmpty());
}

TEST(TouchProcessorTest, ScriptsPlayOnTheirOwnClockAndComeFromData)
{
    TouchScene s;
    auto script = ScriptedTouchSource::fromValue(Value::parse(
        R"([{"time": 0.25, "phase": "began", "x": 20, "y": 20}, {"time": 0.1, "phase": "hover", "x": 30, "y": 30}])"));
    // The clock stands at 0.2, past the entry at 0.1 but short of the one at 0.25. The next step
    // takes it to 0.3 and releases the second.
    script.advanceTime(0.2, s.touches);
    EXPECT_EQ(s.touches.queuedChanges(), 1u); // the hover (entries are played in time order)
    script.advanceTime(0.1, s.touches);
    EXPECT_EQ(s.touches.queuedChanges(), 2u);
    // Both changes belong to touch 0, so one frame delivers them as two rounds, the hover first.
    EXPECT_THAT(s.frame(), ElementsAre("a:hover", "panel:hover", "stage:hover", "a:began", "panel:began", "stage:began"));

    // A script cannot ask for "stationary"; the processor assigns that phase itself to touches
    // that rest.
    EXPECT_THAT([] { ScriptedTouchSource({{0, 0, "stationary", 1, 1}}); },
                ThrowsMessage<Error>(StrEq("Invalid touch phase [stationary]")));
    // The entry has neither a y nor a time. The message carries its index, counted from 0.
    EXPECT_THAT([] { ScriptedTouchSource::fromValue(Value::parse(R"([{"phase": "began", "x": 1}])")); },
                ThrowsMessage<platform::runtime::DataError>(StrEq("Invalid touch script entry [0]")));
}

TEST(TouchProcessorTest, ChangesOfOneTouchInOneFrameComeInSeparateRounds)
{
    TouchScene s;
    s.touches.enqueue(0, TouchPhase::BEGAN, 20, 20);
    s.touches.enqueue(0, TouchPhase::ENDED, 20, 20);
    // A touch has one phase at a time, so a press and release within one frame need two events;
    // merging them would lose the press.
    EXPECT_THAT(s.frame(), ElementsAre("a:began", "panel:began", "stage:began", "a:ended", "panel:ended", "stage:ended"));
}

TEST(TouchProcessorTest, WithMultitouchEveryObjectHearsARoundOnceAndRestingTouchesAreStationary)
{
    TouchScene s;
    s.touches.enqueue(1, TouchPhase::BEGAN, 20, 20);
    EXPECT_THAT(s.frame(), IsEmpty()); // multitouch is off: only touch 0 counts

    s.touches.setMultitouchEnabled(true);
    s.touches.enqueue(1, TouchPhase::BEGAN, 20, 20);
    s.frame();
    s.touches.enqueue(2, TouchPhase::BEGAN, 210, 20);
    // Touch 1 rests on a, so a and the panel hear nothing. The stage hears b's event, but its
    // lookup finds touch 1 first, which is stationary.
    EXPECT_THAT(s.frame(), ElementsAre("b:began", "stage:stationary"));

    // Both move in one round: the stage lies on both chains and hears the event once.
    s.touches.enqueue(1, TouchPhase::MOVED, 25, 25);
    s.touches.enqueue(2, TouchPhase::MOVED, 215, 25);
    // The chain of touch 1 runs first and includes the stage, so the chain of touch 2 stops at b.
    EXPECT_THAT(s.frame(), ElementsAre("a:moved", "panel:moved", "stage:moved", "b:moved"));
    EXPECT_EQ(s.touches.currentTouches().size(), 2u);
}

TEST(TouchProcessorTest, StoppingPropagationEndsOnlyThatTargetsChain)
{
    TouchScene s;
    s.touches.setMultitouchEnabled(true);
    int owner = 0;
    // The scene's own listener on a still logs, because stopPropagation holds the event back from
    // parents and not from other listeners of the same object.
    s.a->addEventListener(TouchEvent::TOUCH, EventListener::keyed(&owner, "stop", [](Event& e) { e.stopPropagation(); }));
    s.touches.enqueue(1, TouchPhase::BEGAN, 20, 20);
    s.touches.enqueue(2, TouchPhase::BEGAN, 210, 20);
    // a keeps its touch from the panel and the stage; b's touch still reaches the stage.
    EXPECT_THAT(s.frame(), ElementsAre("a:began", "b:began", "stage:began"));
}

TEST(TouchProcessorTest, TouchesGiveTheirPositionInAnySpaceAndCountTaps)
{
    TouchScene s;
    // Doubling the panel makes a cover x 20 to 220 and y 20 to 120 on the stage, so (30, 30) still
    // lands on it.
    s.panel->setScaleX(2);
    s.panel->setScaleY(2);
    s.touches.enqueue(0, TouchPhase::BEGAN, 30, 30);
    s.frame();
    s.touches.enqueue(0, TouchPhase::MOVED, 40, 36);
    s.frame(0.1);
    const auto touch = s.touches.currentTouches().at(0);
    EXPECT_EQ(touch->target(), s.a);
    // Stage position (40, 36) divided by the scale of 2 gives (20, 18) in the panel; subtracting
    // a's offset of 10 gives (10, 8) in a. A null space means stage coordinates.
    EXPECT_EQ(touch->getLocation(s.panel.get()), (Point{20, 18}));
    EXPECT_EQ(touch->getLocation(s.a.get()), (Point{10, 8}));
    EXPECT_EQ(touch->getLocation(nullptr), (Point{40, 36}));
    EXPECT_EQ(touch->getPreviousLocation(nullptr), (Point{30, 30}));
    // The stage movement from (30, 30) to (40, 36) is (10, 6), which is (5, 3) in the doubled
    // panel.
    EXPECT_EQ(touch->getMovement(s.panel.get()), (Point{5, 3}));
    EXPECT_EQ(touch->tapCount(), 1);

    s.touches.enqueue(0, TouchPhase::ENDED, 40, 36);
    s.touches.enqueue(0, TouchPhase::BEGAN, 45, 40); // a second tap close by, soon after
    s.touches.advanceTime(0.1);
    EXPECT_EQ(s.touches.currentTouches().at(0)->tapCount(), 2);
    s.touches.enqueue(0, TouchPhase::ENDED, 45, 40);
    // This step ends the second tap and lets half a second pass, so the next press starts a new
    // count at 1 instead of reaching 3.
    s.touches.advanceTime(0.5);
    s.touches.enqueue(0, TouchPhase::BEGAN, 45, 40); // too late for a third
    s.touches.advanceTime(0.1);
    EXPECT_EQ(s.touches.currentTouches().at(0)->tapCount(), 1);
}

TEST(TouchProcessorTest, APointerLeavingTheWindowLeavesItsHoverTarget)
{
    TouchScene s;
    s.panel->setUseHandCursor(true);
    s.touches.enqueue(0, TouchPhase::HOVER, 20, 20);
    s.frame();
    // The hand cursor is set on the panel while the pointer is over its child a, so the setting
    // also counts for descendants.
    EXPECT_TRUE(s.touches.handCursor());
    s.touches.enqueueMouseLeftStage();
    // The former target and its parents get one last event without a touch that concerns them,
    // which lets them clear a hover state.
    EXPECT_THAT(s.frame(), ElementsAre("a:none", "panel:none", "stage:none"));
    EXPECT_FALSE(s.touches.handCursor());
    // The touch itself remains in the list, now without a target.
    EXPECT_EQ(s.touches.currentTouches().at(0)->target(), nullptr);
}

TEST(TouchProcessorTest, ATargetThatGoesAwayMidTouchIsHeardNoMore)
{
    TouchScene s;
    s.touches.enqueue(0, TouchPhase::BEGAN, 20, 20);
    s.frame();
    s.a->removeFromParent(true);
    // Drops the scene's own pointer after the removal, so that the scene does not keep the
    // disposed quad alive.
    s.a.reset();
    s.touches.enqueue(0, TouchPhase::MOVED, 30, 30);
    s.touches.enqueue(0, TouchPhase::ENDED, 30, 30);
    // With the target gone its former parents are silent too. The end of the touch is still
    // processed, so the list empties.
    EXPECT_THAT(s.frame(), IsEmpty());
    EXPECT_THAT(s.touches.currentTouches(), IsEmpty());
}

TEST(TouchProcessorTest, SimulatedMultitouchMirrorsTheMouseWhileControlIsHeld)
{
    TouchScene s;
    s.touches.setSimulateMultitouch(true);
    // The second argument is the control key. It is set before the press so that the mirrored
    // touch begins together with the real one.
    s.touches.setModifiers(false, true);
    s.touches.enqueue(0, TouchPhase::BEGAN, 100, 100);
    s.frame();
    ASSERT_EQ(s.touches.currentTouches().size(), 2u);
    const auto mirror = s.touches.currentTouches()[1];
    EXPECT_EQ(mirror->id(), 1);
    // The mirror lies opposite the mouse through the stage's centre (200, 150): 400 - 100 = 300
    // and 300 - 100 = 200.
    EXPECT_EQ(mirror->getLocation(nullptr), (Point{300, 200}));
    s.touches.setModifiers(false, false); // control released while down: the mirror ends
    s.frame();
    EXPECT_EQ(s.touches.currentTouches().size(), 1u);

    // An unknown phase is refused when it is queued, before any processing.
    EXPECT_THAT([&] { s.touches.enqueue(0, "tap", 0, 0); }, ThrowsMessage<Error>(StrEq("Invalid touch phase [tap]")));
}

TEST(TouchProcessorTest, ATouchBubblesAlongTheChainItBeganInWhereverItsTargetMoves)
{
    TouchScene s;
    auto other = std::make_shared<DisplayObjectContainer>();
    s.stage->addChild(other);
    // The new container logs as well, so an event that wrongly followed the quad to its new parent
    // would show up.
    s.listen(*other, "other");
    s.touches.enqueue(0, TouchPhase::BEGAN, 20, 20);
    s.frame();
    other->addChild(s.a); // taken from the panel mid-touch

    s.touches.enqueue(0, TouchPhase::MOVED, 30, 30);
    // The chain was fixed at the press, so the panel hears the event and still finds the touch in
    // it, although a is no longer its child.
    EXPECT_THAT(s.frame(), ElementsAre("a:moved", "panel:moved", "stage:moved"));
    s.touches.enqueue(0, TouchPhase::ENDED, 30, 30);
    EXPECT_THAT(s.frame(), ElementsAre("a:ended", "panel:ended", "stage:ended"));

    // The next touch begins in the new container.
    s.touches.enqueue(0, TouchPhase::BEGAN, 20, 20);
    EXPECT_THAT(s.frame(), ElementsAre("a:began", "other:began", "stage:began"));
}

TEST(TouchProcessorTest, AContainerDisposedMidTouchIsNotKeptByTheTouchesChain)
{
    TouchScene s;
    s.touches.enqueue(0, TouchPhase::BEGAN, 20, 20);
    s.frame();
    // Moves the target out first, so that it survives the panel and the touch can continue.
    s.stage->addChild(s.a);
    const std::weak_ptr<DisplayObjectContainer> panel = s.panel;
    s.panel->removeFromParent(true);
    s.panel.reset();
    // The stage's and the scene's pointers are gone, so an owner left over could only be the
    // recorded chain. Expiry shows that the chain does not own its containers.
    EXPECT_TRUE(panel.expired());

    s.touches.enqueue(0, TouchPhase::MOVED, 30, 30);
    // The vanished panel is skipped and the rest of the recorded chain still hears the touch.
    EXPECT_THAT(s.frame(), ElementsAre("a:moved", "stage:moved"));
}
