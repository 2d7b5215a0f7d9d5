/*
 * Exercises delivery of events through a shared dispatcher: order, repeated registration, changes
 * made in the middle of a dispatch, and the release of listeners whose owners are gone. A Recorder
 * logs "name:type" strings, so a test can compare the whole sequence of calls at once.
 * CountingAllocator and BlockCount follow the storage of owners made with allocate_shared. That
 * count is shared by the whole program, so a test using it has to finish with it back at zero, or
 * the next one starts from a wrong figure.
 */
#include "platform/display/EventDispatcher.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

using platform::display::Event;
using platform::display::EventDispatcher;
using platform::display::EventListener;
using platform::runtime::Value;

namespace {

/// Records which listener saw which event, in order.
struct Recorder {
    std::vector<std::string> calls;
    // The key is this recorder together with the name, so two calls with the same name give
    // listeners that count as one registration although each has its own closure. The closure
    // keeps a pointer to the recorder, which must therefore outlive the dispatches.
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

    // A newly made listener is enough for the removal, because it is matched by its key and not by
    // the closure object.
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
    // The closure captures self by reference and so sees the value assigned here. A capture by
    // value would copy the listener while it is still empty, and the removal would not find the
    // registration.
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
    // Delivery meets self, adder and remover, and the victim is gone before its turn. The new self
    // and "late" wait for the next event, so only one call is logged.
    d->dispatchEventWith("E");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"self:E"}));

    r.calls.clear();
    // The adder registers "late" once more here, but that key is already present, so "late" is
    // still called only once.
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
    // Copies the data and the target out of the event, so that the checks below do not depend on
    // the event outliving the dispatch.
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
    // Has to be registered before "after": delivery follows registration order, and a stop that
    // came second would find "after:S" already logged.
    d->addEventListener("S", EventListener::keyed(&owner, "stop", [](Event& e) { e.stopImmediatePropagation(); }));
    d->addEventListener("S", r.make("after"));
    d->dispatchEventWith("S");
    EXPECT_TRUE(r.calls.empty());
}

namespace {

/// Counts the blocks handed out for shared owners, control blocks included: a block is
/// given back only when no shared or weak reference to the owner is left.
struct BlockCount {
    // Kept outside the allocator template because allocate_shared rebinds the allocator to another
    // type; a counter inside the template would be split between the specialisations.
    static inline int live = 0;
};

template <class T>
struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    // Needed for rebinding: the library converts the allocator it is given into one for the block
    // that it really allocates.
    template <class U>
    CountingAllocator(const CountingAllocator<U>&)
    {
    }
    T* allocate(std::size_t n)
    {
        ++BlockCount::live;
        return std::allocator<T>{}.allocate(n);
    }
    void deallocate(T* p, std::size_t n)
    {
        --BlockCount::live;
        std::allocator<T>{}.deallocate(p, n);
    }
    // The allocators hold no state, so a block obtained through one may be given back through any
    // other.
    template <class U>
    bool operator==(const CountingAllocator<U>&) const
    {
        return true;
    }
};

/// A listener object of the size of a small widget.
struct HeavyListener : std::enable_shared_from_this<HeavyListener> {
    // Lies in the same block as the reference counts, so a single leftover weak reference would
    // keep these 4096 bytes allocated even after the object is destroyed.
    std::array<char, 4096> payload{};
    int calls = 0;
    void onEvent(Event&) { ++calls; }
};

} // namespace

TEST(EventDispatcherTest, RegistrationsOfListenersThatHaveGoneAreDroppedWithTheirMemory)
{
    auto d = std::make_shared<EventDispatcher>();
    std::vector<std::shared_ptr<HeavyListener>> owners;
    for (int i = 0; i < 1000; ++i) {
        owners.push_back(std::allocate_shared<HeavyListener>(CountingAllocator<HeavyListener>{}));
        d->addEventListener("E", EventListener::member(owners.back(), &HeavyListener::onEvent));
    }
    // One block for each owner, object and counts together.
    ASSERT_EQ(BlockCount::live, 1000);
    owners.clear();

    // Asked before the blocks are counted, because the question itself makes the dispatcher drop
    // the expired registrations that still hold the blocks.
    EXPECT_FALSE(d->hasEventListener("E"));
    EXPECT_EQ(BlockCount::live, 0);
}

TEST(EventDispatcherTest, EachOfAddingDispatchingAndAskingLetsGoOfListenersThatHaveGone)
{
    // Three of the four steps concern a name other than "E", which shows that the clearing is not
    // limited to the name being handled.
    const std::vector<std::pair<std::string, std::function<void(EventDispatcher&)>>> cases{
        {"adding another name", [](EventDispatcher& d) { d.addEventListener("OTHER", EventListener([](Event&) {})); }},
        {"dispatching another name", [](EventDispatcher& d) { d.dispatchEventWith("OTHER"); }},
        {"dispatching that name", [](EventDispatcher& d) { d.dispatchEventWith("E"); }},
        {"asking about another name", [](EventDispatcher& d) { (void)d.hasEventListener("OTHER"); }},
    };
    for (const auto& [name, step] : cases) {
        SCOPED_TRACE(name);
        auto d = std::make_shared<EventDispatcher>();
        auto owner = std::allocate_shared<HeavyListener>(CountingAllocator<HeavyListener>{});
        d->addEventListener("E", EventListener::member(owner, &HeavyListener::onEvent));
        owner.reset();
        // The listener object is destroyed by now, yet the registration's weak reference still
        // holds its block.
        ASSERT_EQ(BlockCount::live, 1);
        step(*d);
        // Checked while the dispatcher is alive, so that its destruction cannot be what released
        // the block.
        EXPECT_EQ(BlockCount::live, 0);
        d.reset();
    }
}

TEST(EventDispatcherTest, AListenerWhoseOwnerGoesDuringADispatchIsLetGoWhenTheDispatchEnds)
{
    auto d = std::make_shared<EventDispatcher>();
    auto victim = std::allocate_shared<HeavyListener>(CountingAllocator<HeavyListener>{});
    int owner = 0;
    // Runs first and drops the only shared owner, so the second listener expires between the start
    // of the dispatch and its own turn.
    d->addEventListener("E", EventListener::keyed(&owner, "killer", [&](Event&) { victim.reset(); }));
    d->addEventListener("E", EventListener::member(victim, &HeavyListener::onEvent));
    d->dispatchEventWith("E");
    EXPECT_EQ(BlockCount::live, 0);
    EXPECT_FALSE(d->hasEventListener("E", EventListener::member(victim, &HeavyListener::onEvent)));
}

TEST(EventDispatcherTest, AListenerBornWhereAGoneOneLivedIsANewRegistration)
{
    // Owners placed in the same storage one after the other, as an allocator reusing a freed
    // block does; each owner's control block lives apart from it.
    alignas(HeavyListener) static std::array<std::byte, sizeof(HeavyListener)> storage;
    // The deleter only runs the destructor, since the storage is static. One owner at most may
    // live there, so the first must be reset before the second is placed.
    const auto placeOwner = [] {
        return std::shared_ptr<HeavyListener>(new (storage.data()) HeavyListener,
                                              [](HeavyListener* o) { o->~HeavyListener(); });
    };
    auto d = std::make_shared<EventDispatcher>();
    auto first = placeOwner();
    d->addEventListener("E", EventListener::member(first, &HeavyListener::onEvent));
    first.reset();

    auto second = placeOwner();
    const auto listener = EventListener::member(second, &HeavyListener::onEvent);
    d->addEventListener("E", listener);
    // The new listener has the same object address and the same member function as the dead one.
    // If addresses alone were compared, it would pass for a duplicate and never be called.
    EXPECT_TRUE(d->hasEventListener("E", listener));
    d->dispatchEventWith("E");
    EXPECT_EQ(second->calls, 1);

    d->removeEventListener("E", listener);
    EXPECT_FALSE(d->hasEventListener("E"));
}
