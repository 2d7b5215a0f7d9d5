/*
 * Checks that event records return the values they were built with, and that the global bus copes
 * with a listener that removes and adds itself while it is being called.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "tindrel/events/CuePointEvent.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Object;
using platform::runtime::Value;
using namespace tindrel::events;

namespace {
struct Player : Object {};
} // namespace

TEST(EventRecordsTest, CuePointAndScrollRecords)
{
    auto player = std::make_shared<Player>();
    CuePointEvent cue(player, "cue_hit", "event", 0.7, Value::map({{"a", 1}}));
    EXPECT_EQ(cue.type(), "CUE_POINT_EVENT");
    EXPECT_FALSE(cue.bubbles());
    EXPECT_EQ(cue.video(), player);
    EXPECT_EQ(cue.cueName(), "cue_hit");
    EXPECT_EQ(cue.videoTime(), 0.7);
    EXPECT_EQ(cue.parameters().get("a"), Value(1));

    GameScrollEvent scroll(GameScrollEvent::SCROLL_TO, NAN, 40);
    EXPECT_TRUE(scroll.bubbles());
    // NaN is kept as given for x; it equals nothing, itself included, so only isnan can test for
    // it.
    EXPECT_TRUE(std::isnan(scroll.x()));
    EXPECT_EQ(scroll.y(), 40);
    EXPECT_FALSE(scroll.animate());
    EXPECT_TRUE(scroll.data().isNull());
}

TEST(EventRecordsTest, BusListenerThatReRegistersItselfIsCalledOncePerEvent)
{
    int calls = 0;
    int owner = 0;
    // Declared before it is assigned so that the lambda can capture it by reference and pass the
    // finished listener to the bus.
    EventListener self;
    self = EventListener::keyed(&owner, "speech", [&](Event&) {
        ++calls;
        // Adding itself again must not earn a second call in the running dispatch, which could go
        // on forever, yet the listener has to be there for the next event: the count is 1, then 2.
        GlobalEventBus::removeEventListener(Events::SOUND_COMPLETE, self);
        GlobalEventBus::addEventListener(Events::SOUND_COMPLETE, self);
    });
    GlobalEventBus::addEventListener(Events::SOUND_COMPLETE, self);
    GlobalEventBus::dispatchEventWith(Events::SOUND_COMPLETE);
    EXPECT_EQ(calls, 1);
    GlobalEventBus::dispatchEventWith(Events::SOUND_COMPLETE);
    EXPECT_EQ(calls, 2);
    // The bus outlives this test, while the listener refers to local variables, so it has to be
    // removed before they go out of scope.
    GlobalEventBus::removeEventListener(Events::SOUND_COMPLETE, self);
    GlobalEventBus::dispatchEventWith(Events::ACTION_YIELDED); // nobody listens: nothing happens
}
