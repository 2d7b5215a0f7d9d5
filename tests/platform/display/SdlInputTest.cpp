/*
 * Feeds hand-built SDL events to an SdlInput and checks what arrives at the TouchProcessor and the
 * Stage behind it. Mouse and finger events queue changes that take effect when touches.advanceTime
 * runs, so a test calls handleEvent first and process() or advanceTime(0) afterwards. The wheel
 * takes a shorter path: its listeners on the stage run inside handleEvent. The view port and
 * window size are set by hand and determine how window positions map to the stage.
 */
#include "platform/display/SdlInput.hpp"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/MouseWheelEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchProcessor.hpp"

using namespace platform::display;
using testing::ElementsAre;

namespace {

/// A 400 x 300 stage shown in an 800 x 600 window, so window coordinates halve.
struct Input {
    // Members are built from top to bottom, so this order matters: the processor needs the stage,
    // and the input needs both.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(400, 300);
    TouchProcessor touches{stage};
    SdlInput sdl{touches, *stage};

    Input()
    {
        sdl.setViewPort({0, 0, 800, 600});
        sdl.setWindowSize(800, 600);
    }
    /// Processes what was queued and describes the current touches as "id:phase@x,y".
    std::vector<std::string> process()
    {
        // A step of 0 seconds drains the queue without moving the clock. Touches that end are
        // dropped in the same call, so they are missing from the result.
        touches.advanceTime(0);
        std::vector<std::string> out;
        for (const auto& t : touches.currentTouches())
            out.push_back(std::to_string(t->id()) + ":" + t->phase() + "@" + std::to_string(int(t->globalX())) + "," +
                          std::to_string(int(t->globalY())));
        return out;
    }
};

// The state is SDL's mask of held buttons: 0 gives a hover, SDL_BUTTON_LMASK a drag.
// SDL_TOUCH_MOUSEID as which marks motion that SDL derived from a finger.
SDL_Event mouseMotion(int x, int y, Uint32 state = 0, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    e.motion.which = which;
    return e;
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the mouse's window coordinates.
// In the 800-wide window x = 0.5 is window x 400, which is stage x 200.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    return e;
}

} // namespace

TEST(SdlInputTest, TheMouseBecomesTouchZeroInStageCoordinates)
{
    Input in;
    EXPECT_TRUE(in.sdl.handleEvent(mouseMotion(200, 100)));
    EXPECT_THAT(in.process(), ElementsAre("0:hover@100,50"));
    in.sdl.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 100));
    EXPECT_THAT(in.process(), ElementsAre("0:began@100,50"));
    // With the left button in the mask, motion gives "moved" instead of "hover".
    in.sdl.handleEvent(mouseMotion(260, 140, SDL_BUTTON_LMASK));
    EXPECT_THAT(in.process(), ElementsAre("0:moved@130,70"));
    in.sdl.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 260, 140, SDL_BUTTON_RIGHT)); // other buttons: no touch
    in.sdl.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 260, 140));
    in.touches.advanceTime(0);
    EXPECT_EQ(in.touches.queuedChanges(), 0u);
    EXPECT_TRUE(in.touches.currentTouches().empty()); // ended and gone

    // A viewport with an offset (letterboxing): the stage starts at window x 100.
    in.sdl.setViewPort({100, 0, 400, 300});
    // The view port is now as large as the stage, so the scale is 1 and the offset alone counts:
    // 150 - 100 = 50.
    in.sdl.handleEvent(mouseMotion(150, 20));
    EXPECT_THAT(in.process(), ElementsAre("0:hover@50,20"));
}

TEST(SdlInputTest, FingersAreTouchesOnlyWithMultitouch)
{
    Input in;
    in.sdl.handleEvent(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    EXPECT_EQ(in.touches.queuedChanges(), 0u); // SDL reports the finger as a mouse too

    in.touches.setMultitouchEnabled(true);
    in.sdl.handleEvent(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    in.sdl.handleEvent(finger(SDL_FINGERDOWN, 12, 0.25f, 0.0f));
    in.sdl.handleEvent(mouseMotion(10, 10, 0, SDL_TOUCH_MOUSEID)); // the mouse copy of a finger: ignored
    // Touch ids count up from 1 in order of arrival, whatever SDL calls the fingers: 77 becomes 1
    // and 12 becomes 2. Had the mouse copy got through, a touch 0 would be listed as well.
    EXPECT_THAT(in.process(), ElementsAre("1:began@200,150", "2:began@100,0"));
    in.sdl.handleEvent(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    in.process();
    in.sdl.handleEvent(finger(SDL_FINGERDOWN, 99, 1.0f, 1.0f)); // takes the freed id
    // Touch 2 comes first because it was already in the list, and it is stationary because nothing
    // changed it in this call.
    EXPECT_THAT(in.process(), ElementsAre("2:stationary@100,0", "1:began@400,300"));
}

TEST(SdlInputTest, TheWheelNotifiesTheStageInLinesUntilStopped)
{
    Input in;
    // The wheel events below set no pointer position, so the reported one comes from this motion:
    // (100, 60) halves to (50, 30).
    in.sdl.handleEvent(mouseMotion(100, 60));
    std::vector<std::string> heard;
    int owner = 0;
    in.stage->addEventListener(MouseWheelEvent::MOUSE_WHEEL, EventListener::keyed(&owner, "first", [&](Event& e) {
                                   auto& wheel = dynamic_cast<MouseWheelEvent&>(e);
                                   heard.push_back("first " + std::to_string(wheel.delta()) + " at " +
                                                   std::to_string(int(wheel.stageX())) + "," +
                                                   std::to_string(int(wheel.stageY())));
                                   if (wheel.delta() < 0)
                                       e.stopImmediatePropagation();
                               }));
    in.stage->addEventListener(MouseWheelEvent::MOUSE_WHEEL,
                               EventListener::keyed(&owner, "second", [&](Event&) { heard.push_back("second"); }));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    in.sdl.handleEvent(wheel);
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    in.sdl.handleEvent(wheel);
    // One wheel step counts as 3 lines and the flipped direction reverses the sign, so y = 2
    // arrives as -6. The first listener stops that one, which is why "second" is heard once.
    EXPECT_THAT(heard, ElementsAre("first 3 at 50,30", "second", "first -6 at 50,30"));
}

TEST(SdlInputTest, ModifierKeysAndLeavingTheWindowReachTheTouches)
{
    Input in;
    bool ctrl = false;
    int owner = 0;
    in.stage->addEventListener(TouchEvent::TOUCH, EventListener::keyed(&owner, "t", [&](Event& e) {
                                   ctrl = dynamic_cast<TouchEvent&>(e).ctrlKey();
                               }));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.mod = KMOD_LCTRL;
    // The modifier is remembered although the result is false. It reaches listeners with the next
    // TouchEvent, so ctrl is checked after a motion has been processed.
    EXPECT_FALSE(in.sdl.handleEvent(key)); // keys stay available to others
    in.sdl.handleEvent(mouseMotion(20, 20));
    in.process();
    EXPECT_TRUE(ctrl);

    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    EXPECT_TRUE(in.sdl.handleEvent(leave));
    in.process();
    // The mouse touch stays in the list after leaving, without a target and at a negative x,
    // outside a stage that starts at 0.
    EXPECT_EQ(in.touches.currentTouches().at(0)->target(), nullptr);
    EXPECT_LT(in.touches.currentTouches().at(0)->globalX(), 0);
}
