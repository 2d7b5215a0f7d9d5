#include "platform/runtime/FramePacer.hpp"

#include <gtest/gtest.h>

using platform::runtime::FramePacer;

namespace {

/// A main loop that sleeps until the next frame is due and wakes `oversleep` microseconds late,
/// as a real sleep does; the frames it draws of those due in `seconds`.
int framesOfASleepingLoop(int rate, double seconds, std::int64_t oversleep)
{
    FramePacer pacer(rate);
    pacer.start(0);
    int frames = 0;
    while (pacer.nextDueMicros() <= static_cast<std::int64_t>(seconds * 1e6))
        if (pacer.takeFrame(pacer.nextDueMicros() + oversleep))
            ++frames;
    return frames;
}

} // namespace

TEST(FramePacerTest, AtThirtyAFrameFallsDueAtAThirtiethOfASecondToTheMicrosecond)
{
    FramePacer pacer(30);
    pacer.start(1000);
    EXPECT_EQ(pacer.nextDueMicros(), 34333);
    EXPECT_FALSE(pacer.takeFrame(34332));
    EXPECT_TRUE(pacer.takeFrame(34333));
    EXPECT_FALSE(pacer.takeFrame(34333));
    EXPECT_EQ(pacer.nextDueMicros(), 67666);
    EXPECT_TRUE(pacer.takeFrame(67700));
    EXPECT_EQ(pacer.nextDueMicros(), 101000);
}

TEST(FramePacerTest, ALoopThatSleepsUntilEachFrameIsDueDrawsTheFullRateThoughItWakesLate)
{
    EXPECT_EQ(framesOfASleepingLoop(30, 10, 0), 300);
    EXPECT_EQ(framesOfASleepingLoop(30, 10, 150), 300);
    EXPECT_EQ(framesOfASleepingLoop(60, 10, 900), 600);
}

TEST(FramePacerTest, ALoopLateByMoreThanAPeriodDrawsOneFrameAndCountsAfreshFromIt)
{
    FramePacer pacer(30);
    pacer.start(0);
    EXPECT_TRUE(pacer.takeFrame(200000)); // six periods late
    EXPECT_FALSE(pacer.takeFrame(200001));
    EXPECT_EQ(pacer.nextDueMicros(), 233333);
}
