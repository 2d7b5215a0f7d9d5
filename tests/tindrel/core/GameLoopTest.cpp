/*
 * Drives the game loop by hand through a manual clock and checks the order and elapsed times its
 * ticks deliver. Helpers append names and times to one shared log, which a test compares with the
 * expected sequence. Time stands still until a test advances the clock, and work then happens when
 * it calls tick() or, for frame rates, onEnterFrame(). Within a tick, functions waiting from
 * before run ahead of the updateables. Two tests go beyond the log: one counts memory allocations,
 * the other listens on the global event bus.
 */
#include "tindrel/core/GameLoop.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Tween.hpp"
#include "support/AllocationCount.hpp"
#include "support/Sanitizers.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::display::Event;
using platform::display::EventDispatcher;
using platform::display::EventListener;
using platform::display::IAnimatable;
using platform::runtime::Function;
using platform::runtime::ManualClock;
using tindrel::core::GameLoop;
using tindrel::core::IUpdateable;


using testing_support::AllocationCount;

namespace {

using Log = std::vector<std::string>;

struct Updatable : IUpdateable {
    Updatable(Log& log, std::string name) : log(log), name(std::move(name)) {}
    // Logs before calling the hook, so a hook can read log.size() to learn which update it is in.
    void update(double millis) override
    {
        log.push_back(name + "=" + std::to_string(static_cast<long long>(millis)));
        if (onUpdate)
            onUpdate();
    }
    Log& log;
    std::string name;
    std::function<void()> onUpdate;
};

/// A tween of fixed duration that asks to leave its clock when it finishes.
struct FakeTween : EventDispatcher, IAnimatable {
    FakeTween(Log& log, std::string name, double duration) : log(log), name(std::move(name)), duration(duration) {}
    void advanceTime(double seconds) override
    {
        log.push_back(name + "+" + std::to_string(static_cast<int>(seconds * 1000)));
        elapsed += seconds;
        // The flag is set before the event goes out, so a listener already sees isComplete() as
        // true, and a further advance does not dispatch again.
        if (elapsed >= duration && !complete) {
            complete = true;
            dispatchEventWith(Event::REMOVE_FROM_JUGGLER);
        }
    }
    bool isComplete() const override { return complete; }
    std::shared_ptr<IAnimatable> nextTween() const override { return next; }
    Log& log;
    std::string name;
    double duration;
    double elapsed = 0;
    bool complete = false;
    std::shared_ptr<IAnimatable> next;
};

class GameLoopTest : public testing::Test {
protected:
    ManualClock clock{1000};
    // Built from the clock, which must therefore be declared first. The last argument is the
    // mobile flag; true keeps the frame-rate event out of these tests.
    GameLoop loop{clock, nullptr, 30, true};
    Log log;

    // Keyed by fixture and name, so two calls with one name give functions that count as equal.
    // Cancelling relies on that, since it is handed a freshly made function.
    Function call(const std::string& name)
    {
        return Function::keyed(this, name, [this, name] { log.push_back(name); });
    }
    void tickAfter(std::int64_t millis)
    {
        clock.advance(millis);
        loop.tick();
    }
};

} // namespace

// A function queued before tick 1 and one queued during it both wait for tick 2, where they run in
// queuing order ahead of the update. The size check holds in the first update alone; by the second
// the log has four entries.
TEST_F(GameLoopTest, QueuedFunctionsRunAtTheStartOfTheTickAfterTheOneThatQueuedThem)
{
    Updatable u(log, "u");
    loop.addUpdateable(u);
    u.onUpdate = [&] {
        if (log.size() == 1)
            loop.queueForNextRunLoop(call("during"));
    };
    loop.queueForNextRunLoop(call("between")); // queued between ticks
    tickAfter(10); // u runs and queues "during"; "between" moves to the next list
    tickAfter(10);
    EXPECT_EQ(log, (Log{"u=10", "between", "during", "u=10"}));
}

// A function runs as often as it was queued. The first tick just moves the functions along, so the
// log stays empty; the second runs "twice" two times and skips "later", which the canceller ahead
// of it has just cleared.
TEST_F(GameLoopTest, CancellingAndQueuingTwice)
{
    loop.queueForNextRunLoop(call("twice"));
    loop.queueForNextRunLoop(call("twice"));
    loop.queueForNextRunLoop(call("cancelled"));
    loop.clearQueuedMethod(call("cancelled")); // still in the queued list
    loop.queueForNextRunLoop(Function::keyed(this, "canceller", [this] { loop.clearQueuedMethod(call("later")); }));
    loop.queueForNextRunLoop(call("later")); // cancelled from inside the same drain
    loop.tick();
    EXPECT_TRUE(log.empty());
    loop.tick();
    EXPECT_EQ(log, (Log{"twice", "twice"}));
    // A cancellation lasts for one drain only.
    loop.queueForNextRunLoop(call("later"));
    loop.tick();
    loop.tick();
    EXPECT_EQ(log, (Log{"twice", "twice", "later"}));
}

TEST_F(GameLoopTest, UpdateablesAddedAndRemovedDuringThePass)
{
    Updatable a(log, "a");
    Updatable b(log, "b");
    Updatable late(log, "late");
    int total = -1;
    loop.addUpdateable(a);
    loop.addUpdateable(b);
    a.onUpdate = [&] {
        loop.addUpdateable(late); // updated in this same pass
        loop.removeUpdateable(b); // still updated this pass, gone next tick
        loop.removeUpdateable(a); // removes itself...
        a.onUpdate = nullptr;
    };
    tickAfter(5);
    EXPECT_EQ(log, (Log{"a=5", "b=5", "late=5"}));
    // The callback receives the loop's time, here 1000 + 5 = 1005. The second call adds 1, so the
    // 1006 below proves that adding a listed updateable still calls its callback before returning.
    loop.addUpdateable(a, [&](std::int64_t t) { total = static_cast<int>(t); }); // ...and is added back before the tick
    loop.addUpdateable(late, [&](std::int64_t t) { total = static_cast<int>(t) + 1; }); // listed: not twice, still told
    EXPECT_EQ(total, 1006);
    log.clear();
    tickAfter(5);
    EXPECT_EQ(log, (Log{"a=5", "late=5"}));
}

// Time goes on counting while the loop is inactive, but one step hands out at most 300000 ms: the
// pause of 600000 arrives as u=300000 and the rest is dropped, as u=0 shows. The inactive tick
// leaves the queue alone too.
TEST_F(GameLoopTest, ElapsedTimeFromConstructionCappedAfterAPause)
{
    Updatable u(log, "u");
    loop.addUpdateable(u);
    tickAfter(40); // the first tick passes the time since construction
    loop.deactivate();
    loop.queueForNextRunLoop(call("waited"));
    tickAfter(600000); // inactive: nothing
    EXPECT_EQ(log, (Log{"u=40"}));
    loop.activate();
    loop.tick(); // moves "waited" along; the whole pause is passed, capped
    loop.tick();
    EXPECT_EQ(log, (Log{"u=40", "u=300000", "waited", "u=0"}));
}

// The 0.01 s tween ends within the 20 ms step, so it leaves and its successor joins at the end of
// the list, still getting the full 20 ms.
TEST_F(GameLoopTest, FinishedTweenStartsItsNextTweenInTheSameStepAndNobodyMissesATurn)
{
    auto first = std::make_shared<FakeTween>(log, "first", 0.01);
    auto second = std::make_shared<FakeTween>(log, "second", 1);
    auto next = std::make_shared<FakeTween>(log, "next", 1);
    first->next = next;
    loop.addAnimatable(first);
    loop.addAnimatable(second);
    loop.addAnimatable(second); // listed once
    tickAfter(20);
    EXPECT_EQ(log, (Log{"first+20", "second+20", "next+20"}));
    EXPECT_FALSE(loop.hasAnimatable(first.get()));
    EXPECT_TRUE(loop.hasAnimatable(next.get()));

    // One removed before its turn is not advanced; the one being advanced may remove itself.
    struct Remover : IAnimatable {
        GameLoop& loop;
        IAnimatable* victim;
        Log& log;
        Remover(GameLoop& l, IAnimatable* v, Log& lg) : loop(l), victim(v), log(lg) {}
        void advanceTime(double) override
        {
            log.push_back("remover");
            loop.removeAnimatable(this);
            loop.removeAnimatable(victim);
        }
    };
    log.clear();
    auto r = std::make_shared<Remover>(loop, second.get(), log);
    loop.removeAnimatable(second.get());
    loop.addAnimatable(r);
    loop.addAnimatable(second); // now: next, r, second
    auto after = std::make_shared<FakeTween>(log, "after", 1);
    loop.addAnimatable(after);
    tickAfter(10);
    // second stood between the remover and after. It is passed over without a turn, and after
    // still gets its own.
    EXPECT_EQ(log, (Log{"next+10", "remover", "after+10"}));
    EXPECT_FALSE(loop.hasAnimatable(r.get()));
    EXPECT_FALSE(loop.hasAnimatable(second.get()));
}

// The first tick moves both functions along. The second throws out of "boom" before any update,
// and "after" stays waiting for the third. The failed tick does not use up its 10 ms, so the third
// reports 10 + 10 = 20.
TEST_F(GameLoopTest, AnErrorEndsTheTickAndTakenFunctionsAreGone)
{
    Updatable u(log, "u");
    loop.addUpdateable(u);
    loop.queueForNextRunLoop(Function::keyed(this, "boom", [] { throw std::runtime_error("boom"); }));
    loop.queueForNextRunLoop(call("after"));
    loop.tick();
    clock.advance(10);
    EXPECT_THROW(loop.tick(), std::runtime_error);
    EXPECT_EQ(log, (Log{"u=0"})); // the failing tick updated nobody
    clock.advance(10);
    loop.tick(); // "after" was still waiting; elapsed covers both periods
    EXPECT_EQ(log, (Log{"u=0", "after", "u=20"}));
}

TEST_F(GameLoopTest, IdleAndBusyTicksAllocateNothing)
{
#ifdef RIVETFALL_TEST_UNDER_ASAN
    // A count of zero proves something only when allocations are being seen, so the hook is
    // checked first.
    ASSERT_GT(allocationHooks, 0) << "the sanitizer took no allocation hook";
#endif
    tickAfter(33);
    {
        AllocationCount allocations;
        for (int i = 0; i < 3; ++i)
            tickAfter(33);
        EXPECT_EQ(allocations.value(), 0) << "idle ticks";
    }

    // Bound operations, the loop's usual deferred functions: copying one allocates.
    struct Busy : IUpdateable, IAnimatable {
        explicit Busy(GameLoop& loop) : loop(loop) {}
        void run() { ++calls; }
        void update(double) override
        {
            ++updates;
            // Moved, because a copy would allocate inside the counted ticks. clear() keeps the
            // vector's capacity.
            for (auto& f : toQueue)
                loop.queueForNextRunLoop(std::move(f));
            toQueue.clear();
        }
        void advanceTime(double) override { ++advances; }
        GameLoop& loop;
        std::vector<Function> toQueue;
        int calls = 0;
        int updates = 0;
        int advances = 0;
    };
    auto busy = std::make_shared<Busy>(loop);
    loop.addUpdateable(*busy);
    auto quad = std::make_shared<platform::display::Quad>(1, 1);
    auto tween = std::make_shared<platform::display::Tween>(quad, 100.0);
    tween->animate("x", 100);
    loop.addAnimatable(busy);
    loop.addAnimatable(tween);

    // Eight queued between ticks and eight by an updateable during the first of two ticks; the
    // first round sizes the lists, the second is counted.
    for (int round = 0; round < 2; ++round) {
        busy->toQueue.reserve(8);
        for (int i = 0; i < 8; ++i) {
            loop.queueForNextRunLoop(Function::member(busy.get(), &Busy::run));
            busy->toQueue.push_back(Function::member(busy.get(), &Busy::run));
        }
        AllocationCount allocations;
        tickAfter(33);
        tickAfter(34);
        const long counted = allocations.value();
        if (round == 1) {
            EXPECT_EQ(counted, 0) << "busy ticks";
        }
    }
    // Two rounds of sixteen functions make 32 calls, and two rounds of two ticks make four updates
    // and four advances. The totals show that the counted ticks really did the work.
    EXPECT_EQ(busy->calls, 32);
    EXPECT_EQ(busy->updates, 4);
    EXPECT_EQ(busy->advances, 4);
    EXPECT_GT(quad->x(), 0);
}

// The first two cases stand for 15 and 16 frames a second and are reported on desktop; 60 a second
// is not, nor is 15 on mobile.
TEST(GameLoopFrameRateTest, BadFramerateIsSentOnceOnDesktopOnly)
{
    struct Case {
        bool mobile;
        double frameSeconds;
        int expected;
    };
    for (const Case c : {Case{false, 1.0 / 15, 1}, Case{false, 0.0625, 1}, Case{false, 1.0 / 60, 0},
                         Case{true, 1.0 / 15, 0}}) {
        ManualClock clock;
        GameLoop loop(clock, nullptr, 30, c.mobile);
        std::vector<double> rates;
        int owner = 0;
        const auto listener = EventListener::keyed(&owner, "bad", [&](Event& e) {
            rates.push_back(e.data().get("framerate").toNumber());
        });
        tindrel::events::GlobalEventBus::addEventListener(tindrel::events::Events::BAD_FRAMERATE, listener);
        for (int i = 0; i < 200; ++i)
            loop.onEnterFrame(c.frameSeconds); // before 35 s: only measured
        clock.set(36000);
        loop.tick();
        for (int i = 0; i < 10; ++i)
            loop.onEnterFrame(c.frameSeconds);
        // Removed before the assertion, which returns from the test when it fails; a listener left
        // on the global bus would refer to local variables that are gone.
        tindrel::events::GlobalEventBus::removeEventListener(tindrel::events::Events::BAD_FRAMERATE, listener);
        ASSERT_EQ(static_cast<int>(rates.size()), c.expected) << c.mobile << " " << c.frameSeconds;
        if (c.expected) {
            EXPECT_NEAR(rates[0], 1 / c.frameSeconds, 1e-6);
        }
    }
}
