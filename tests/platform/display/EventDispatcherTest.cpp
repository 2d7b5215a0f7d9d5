#include "platform/display/EventDispatcher.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::display::Event;
using platform::display::EventDispatcher;
using platform::display::EventListener;
using platform::runtime::Value;

namespace {

/// Records which listener saw which event, in order.
struct Recorder {
    std::vector<std::string> calls;
    EventListener make(const std::string& name)
    {
        return EventListener::keyed(this, name, [this, name](Event& e) { calls.push_back(name + ":" + e.type()); });
    }
};

} // namespace

TEST(EventDispatcherTest, DeliversSynchronouslyInRegistrationOrderWithOneRegistrationPerListener)
{
    auto d = std::make_shared<EventDispatcher>();
    Recorder r;
    d->addEventListener("A", r.make("1"));
    d->addEventListener("A", r.make("2"));
    d->addEventListener("A", r.make("1")); // the same function again: still one registration
    d->addEventListener("B", r.make("1"));
    d->dispatchEventWith("A");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"1:A", "2:A"}));

    d->removeEventListener("A", r.make("1"));
    d->removeEventListener("A", r.make("nobody")); // harmless
    r.calls.clear();
    d->dispatchEventWith("A");
    d->dispatchEventWith("NOBODY_LISTENS");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"2:A"}));
}

TEST(EventDispatcherTest, ListenersChangedDuringDeliveryFollowTheRules)
{
    auto d = std::make_shared<EventDispatcher>();
    Recorder r;
    int owner = 0;
    // "self" removes itself and registers itself again: called once now, once for the next event.
    EventListener self;
    self = EventListener::keyed(&owner, "self", [&](Event& e) {
        r.calls.push_back("self:" + e.type());
        d->removeEventListener("E", self);
        d->addEventListener("E", self);
    });
    // "adder" registers a new listener, which this dispatch must not call.
    const EventListener adder = EventListener::keyed(&owner, "adder", [&](Event&) { d->addEventListener("E", r.make("late")); });
    // "remover" removes "victim", which comes after it and must not be called.
    const EventListener remover =
        EventListener::keyed(&owner, "remover", [&](Event&) { d->removeEventListener("E", r.make("victim")); });

    d->addEventListener("E", self);
    d->addEventListener("E", adder);
    d->addEventListener("E", remover);
    d->addEventListener("E", r.make("victim"));
    d->dispatchEventWith("E");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"self:E"}));

    r.calls.clear();
    d->dispatchEventWith("E");
    // Order now: adder, remover, self (re-registered at the end), late.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"self:E", "late:E"}));
}

TEST(EventDispatcherTest, RecordsCarryDataAndTarget)
{
    auto d = std::make_shared<EventDispatcher>();
    Value seen;
    EventDispatcher* target = nullptr;
    int owner = 0;
    d->addEventListener("X", EventListener::keyed(&owner, "x", [&](Event& e) {
                            seen = e.data();
                            target = e.target();
                        }));
    d->dispatchEventWith("X", false, Value::map({{"layerName", "SCREEN_LAYER_GAME"}}));
    EXPECT_EQ(seen.get("layerName"), Value("SCREEN_LAYER_GAME"));
    EXPECT_EQ(target, d.get());
}

TEST(EventDispatcherTest, StopImmediatePropagationSkipsTheRemainingListeners)
{
    auto d = std::make_shared<EventDispatcher>();
    Recorder r;
    int owner = 0;
    d->addEventListener("S", EventListener::keyed(&owner, "stop", [](Event& e) { e.stopImmediatePropagation(); }));
    d->addEventListener("S", r.make("after"));
    d->dispatchEventWith("S");
    EXPECT_TRUE(r.calls.empty());
}
