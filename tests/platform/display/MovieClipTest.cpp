/*
 * Steps a four-frame clip through time and compares a log of shown frames and completions.
 * Listeners run inside advanceTime, so a "complete@" entry precedes the frame number that the same
 * step logs.
 */
#include "platform/display/MovieClip.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

#include "platform/display/Juggler.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::Error;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

/// A four-frame clip at 10 frames per second (0.4 s a pass) that logs the frame shown after
/// each step and every "complete".
struct Clip {
    std::vector<std::shared_ptr<Texture>> frames;
    std::shared_ptr<MovieClip> clip;
    std::vector<std::string> log;

    Clip()
    {
        // Every frame gets a texture of its own, so comparing pointers tells which frame is shown.
        for (int i = 0; i < 4; ++i)
            frames.push_back(std::make_shared<NullTexture>(16, 16));
        clip = std::make_shared<MovieClip>(frames, 10);
        clip->addEventListener(Event::COMPLETE, EventListener::keyed(this, "c", [this](Event&) {
                                   log.push_back("complete@" + std::to_string(clip->currentFrame()));
                               }));
    }
    void step(double seconds, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            clip->advanceTime(seconds);
            log.push_back(std::to_string(clip->currentFrame()));
        }
    }
};

} // namespace

TEST(MovieClipTest, ALoopingClipCompletesOnEveryPass)
{
    Clip c;
    c.step(0.1, 8);
    EXPECT_THAT(c.log, ElementsAre("1", "2", "3", "complete@0", "0", "1", "2", "3", "complete@0", "0"));
    EXPECT_EQ(c.clip->texture(), c.frames[0]);

    c.log.clear();
    // The eight steps ended at time 0, so 0.85 s is two passes of 0.4 s with 0.05 s left over.
    c.step(0.85); // two passes and a bit in one step
    EXPECT_THAT(c.log, ElementsAre("complete@0", "complete@0", "0"));
    EXPECT_NEAR(c.clip->currentTime(), 0.05, 1e-9);
}

TEST(MovieClipTest, AClipThatDoesNotLoopCompletesOnceAndStaysOnItsLastFrame)
{
    Clip c;
    c.clip->setLoop(false);
    c.step(0.3);
    // Would reach 0.6 s, but the clip is held at its end of 0.4 s and completes; the third step
    // adds no second completion.
    c.step(0.3);
    c.step(0.3);
    EXPECT_THAT(c.log, ElementsAre("3", "complete@3", "3", "3"));
    EXPECT_TRUE(c.clip->isComplete());
    EXPECT_EQ(c.clip->texture(), c.frames[3]);
}

TEST(MovieClipTest, PauseHoldsStopRewindsAndFramesCanBeChosen)
{
    Clip c;
    c.step(0.15);
    c.clip->pause();
    c.step(1.0);
    c.clip->stop();
    c.log.push_back("stop:" + std::to_string(c.clip->currentFrame()));
    c.step(0.2);
    // Frame 3 begins at 0.3 s, so the two steps of 0.05 s reach 0.35 s and then 0.4 s, where the
    // clip wraps to frame 0.
    c.clip->setCurrentFrame(3);
    c.clip->play();
    c.step(0.05);
    c.step(0.05);
    EXPECT_THAT(c.log, ElementsAre("1", "1", "stop:0", "0", "3", "complete@0", "0"));
    EXPECT_THAT([&] { c.clip->setCurrentFrame(4); }, ThrowsMessage<Error>(StrEq("Invalid frame index [4]")));
}

TEST(MovieClipTest, AListenerThatStopsTheClipOnCompletionHasTheLastWord)
{
    Clip c;
    // Added after the logging listener, so the completion is logged before the stop. The stop
    // discards the rest of the step, and no second pass completes.
    c.clip->addEventListener(Event::COMPLETE, EventListener::keyed(&c, "stop", [&](Event&) { c.clip->stop(); }));
    c.step(1.0); // would be two passes and a half
    EXPECT_THAT(c.log, ElementsAre("complete@0", "0"));
    EXPECT_FALSE(c.clip->isPlaying());
}

TEST(MovieClipTest, AChangeOfRateKeepsTheFrameAndTheJugglerDrivesIt)
{
    Clip c;
    c.step(0.25); // frame 2, halfway
    // The position within the frame is kept too: halfway through frame 2 is 0.125 s at the new
    // rate, so 0.025 s more reaches frame 3 at 0.15 s.
    c.clip->setFps(20);
    EXPECT_EQ(c.clip->currentFrame(), 2);
    EXPECT_NEAR(c.clip->totalTime(), 0.2, 1e-12);
    Juggler juggler;
    juggler.add(c.clip);
    juggler.advanceTime(0.025);
    EXPECT_EQ(c.clip->currentFrame(), 3);
    EXPECT_THAT([] { MovieClip({}, 10); }, ThrowsMessage<Error>(StrEq("A movie clip needs at least one frame")));
}
