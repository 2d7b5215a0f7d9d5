/*
 * Drives a TimerQueue with clocks moved by hand, so no test waits for real time. Each test
 * registers keyed functions, moves the clock where needed and calls pump(), which runs the timers
 * then due. An error thrown by a timer goes to the handler in UncaughtErrors, or out of pump() if
 * none is set.
 */
#include "platform/runtime/TimerQueue.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "platform/runtime/UncaughtErrors.hpp"

using namespace platform::runtime;

TEST(TimerQueueTest, OneShotsFireOnceInDueOrderAndCanBeCleared)
{
    ManualClock clock;
    TimerQueue q(clock);
    std::vector<int> fired;
    int owner = 0;
    q.setTimeout(30, Function::keyed(&owner, "a", [&] { fired.push_back(30); }));
    q.setTimeout(10, Function::keyed(&owner, "b", [&] { fired.push_back(10); }));
    const auto cleared = q.setTimeout(20, Function::keyed(&owner, "c", [&] { fired.push_back(20); }));
    q.clear(cleared);
    clock.set(9);
    q.pump();
    EXPECT_TRUE(fired.empty());
    // Both remaining timers are overdue now and run by due time, not in the order they were added.
    clock.set(100);
    q.pump();
    q.pump();
    EXPECT_EQ(fired, (std::vector<int>{10, 30}));
    EXPECT_EQ(q.size(), 0u);
}

TEST(TimerQueueTest, RepeatingTimerSkipsMissedPeriodsAndTracksFixedSteps)
{
    // The step and the interval are the same inexact fraction. Adding it up 90 times must not
    // drift from the due times, or a tick would come a step late.
    FixedStepClock clock(1000.0 / 30);
    TimerQueue q(clock);
    int ticks = 0;
    int owner = 0;
    q.setInterval(1000.0 / 30, Function::keyed(&owner, "t", [&] { ++ticks; }));
    for (int i = 0; i < 90; ++i) {
        clock.step();
        q.pump();
    }
    EXPECT_EQ(ticks, 90); // exactly one tick per fixed step

    ManualClock late;
    TimerQueue q2(late);
    int n = 0;
    q2.setInterval(10, Function::keyed(&owner, "u", [&] { ++n; }));
    // A hundred periods pass at once. One tick runs, and the next is counted from now: 1000 + 10 =
    // 1010.
    late.set(1000);
    q2.pump();
    EXPECT_EQ(n, 1); // no burst of catch-up ticks
    EXPECT_EQ(*q2.nextDue(), 1010);
}

TEST(TimerQueueTest, ErrorsGoToTheUncaughtErrorHandler)
{
    ManualClock clock;
    TimerQueue q(clock);
    int owner = 0;
    int after = 0;
    q.setTimeout(0, Function::keyed(&owner, "boom", [] { throw std::runtime_error("boom"); }));
    q.setTimeout(0, Function::keyed(&owner, "after", [&] { ++after; }));
    std::string seen;
    UncaughtErrors::setHandler([&](const std::exception& e) {
        seen = e.what();
        return true;
    });
    q.pump();
    // The handler sits on the class and refers to the local seen, so it must be gone before this
    // test ends. The last step also relies on there being none.
    UncaughtErrors::clearHandler();
    EXPECT_EQ(seen, "boom");
    EXPECT_EQ(after, 1);

    q.setTimeout(0, Function::keyed(&owner, "boom", [] { throw std::runtime_error("again"); }));
    EXPECT_THROW(q.pump(), std::runtime_error); // no handler: the default course
}
