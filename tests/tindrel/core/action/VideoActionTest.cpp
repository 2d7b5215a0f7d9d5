/*
 * Runs a video action against a fake backend and checks how it ends in three situations: played
 * through, covered by a dialog, and impossible to play. The fixture puts the fake behind the
 * native player, so no real video is decoded and the backend's recorded calls can be compared.
 * Video time moves through frames(), which advances the clock and then ticks the game loop. A test
 * starts the action, runs past the cue point and the end, and then looks at the completion count,
 * the player and the layer.
 */
#include "tindrel/core/action/VideoAction.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Clock.hpp"
#include "support/FakeVideoBackend.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using testing::ElementsAre;
using tindrel::core::action::VideoAction;
using tindrel::events::Events;
using tindrel::ui::testing::ScreenWorld;
using tindrel::ui::widget::NativeVideoPlayer;

namespace {

/// The screen world with fake video backends on a manual clock: "clips/intro.mkv" lasts 4 s
/// with a cue point "boom" at 2.5 s. The game loop updates the screen manager, as start-up has it.
class VideoActionTest : public ScreenWorld, public testing::Test {
  protected:
    VideoActionTest()
    {
        // The factory belongs to the player class, not to this fixture, yet it captures the
        // fixture, so the destructor has to take it out again. The backends are also kept in the
        // list so that a test can read their calls after the action has let go of its player.
        NativeVideoPlayer::setBackendFactory([this] {
            auto backend = std::make_shared<support::FakeVideoBackend>(videoClock);
            backend->addFile("clips/intro.mkv", {.duration = 4, .cuePoints = {{"boom", "event", 2.5, {}}}});
            backends.push_back(backend);
            return backend;
        });
        loop.addUpdateable(manager());
    }
    ~VideoActionTest() override { NativeVideoPlayer::setBackendFactory(nullptr); }

    /// Advances the video clock and ticks the game loop, 100 ms at a time.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock goes first so that the tick after it already sees the new video time.
            // frames(30) is 3 s, past the cue point at 2.5 s but short of the end at 4 s.
            videoClock.advance(100);
            tick(100);
        }
    }
    std::shared_ptr<int> countCompletions(VideoAction& action)
    {
        // The listener holds its own reference to the count, so it stays valid for as long as the
        // listener does.
        auto count = std::make_shared<int>(0);
        action.addEventListener(Events::ACTION_COMPLETE,
                                EventListener::keyed(this, "done", [count](Event&) { ++*count; }));
        return count;
    }

    platform::runtime::ManualClock videoClock{0};
    std::vector<std::shared_ptr<support::FakeVideoBackend>> backends;
};

} // namespace

TEST_F(VideoActionTest, TheVideoPlaysOnADialogScreenRunsItsCueStepsAndCompletesWhenItEnds)
{
    // Two entries are named "boom" with different steps, so the recorded "pause" and "resume" tell
    // which one ran. The fake file has no cue point called "never".
    const Value cues = Value::parse(R"([
        {"name": "boom", "actions": [{"classType": "com.quorvane.tindrel.core.action.SendEventAction", "args": ["X"]}]},
        {"name": "boom", "actions": [{"classType": "com.quorvane.tindrel.core.action.PauseVideoAction"},
                                     {"classType": "com.quorvane.tindrel.core.action.ResumeVideoAction"}]},
        {"name": "never", "actions": []}])");
    const auto action = std::make_shared<VideoAction>("clips/intro.mkv", 320.7, 240, cues);
    int completed = 0;
    action->addEventListener(Events::ACTION_COMPLETE, EventListener::keyed(this, "done", [&](Event&) { ++completed; }));
    action->start();
    ASSERT_NE(action->screen(), nullptr);
    EXPECT_EQ(manager().getCurrentScreen(VideoAction::LAYER), action->screen());
    EXPECT_TRUE(action->screen()->isModal);
    // The fraction of 320.7 is cut off; rounding would give 321.
    EXPECT_EQ(action->player()->width(), 320);

    frames(30);
    ASSERT_NE(action->cueQueue("boom"), nullptr);
    EXPECT_THAT(backends[0]->calls(), ElementsAre("connect", "play clips/intro.mkv", "pause", "resume"))
        << "the later entry of a cue name replaces the earlier one";
    EXPECT_EQ(completed, 0);

    // Now 5 s in all, past the 4 s of the file.
    frames(20);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(action->player(), nullptr);
    EXPECT_EQ(manager().getCurrentScreen(VideoAction::LAYER), nullptr);
}

TEST_F(VideoActionTest, AVideoCoveredByADialogPlaysOnRunsItsCueStepsAndCompletes)
{
    const Value cues = Value::parse(R"([
        {"name": "boom", "actions": [{"classType": "com.quorvane.tindrel.core.action.PauseVideoAction"},
                                     {"classType": "com.quorvane.tindrel.core.action.ResumeVideoAction"}]}])");
    const auto action = std::make_shared<VideoAction>("clips/intro.mkv", 320, 240, cues);
    const auto completed = countCompletions(*action);
    action->start();
    // Kept so that the screen can still be asked whether it is disposed once it has left the
    // layer.
    const auto videoScreen = action->screen();
    const auto dialog = screen("dialog");
    dialog->isModal = true;
    manager().pushScreen(VideoAction::LAYER, dialog);
    ASSERT_EQ(manager().getCurrentScreen(VideoAction::LAYER), dialog);

    frames(30);
    EXPECT_NE(action->cueQueue("boom"), nullptr) << "the cue point is reached under the dialog";
    EXPECT_THAT(backends[0]->calls(), ElementsAre("connect", "play clips/intro.mkv", "pause", "resume"));
    frames(20);
    EXPECT_EQ(*completed, 1);
    EXPECT_EQ(action->player(), nullptr);
    EXPECT_EQ(manager().getCurrentScreen(VideoAction::LAYER), dialog) << "the dialog stays";
    // The video's screen was taken out from under the dialog, although it was not the current one.
    EXPECT_EQ(layer(VideoAction::LAYER)->screens().size(), 1u);
    EXPECT_TRUE(videoScreen->isDisposed());
}

TEST_F(VideoActionTest, AVideoThatCannotBePlayedCompletesTheActionAndTakesItsScreenAway)
{
    // The fake backend was given no file of this name.
    const auto action = std::make_shared<VideoAction>("clips/missing.mkv", 320, 240);
    const auto completed = countCompletions(*action);
    action->start();
    frames(3);
    EXPECT_TRUE(logged("Video stream not found"));
    EXPECT_EQ(*completed, 1);
    EXPECT_EQ(action->player(), nullptr);
    EXPECT_EQ(manager().getCurrentScreen(VideoAction::LAYER), nullptr);
    // Further updates after the failure must not complete the action again.
    frames(3);
    EXPECT_EQ(*completed, 1) << "once";
}
