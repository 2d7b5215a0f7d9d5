/*
 * Video players run here on a hand-driven clock, mostly against fake video and sound backends, and
 * the tests check what they report and when. The fixture installs a backend factory, a game loop
 * and an audio manager in global places, and its destructor takes them away again. A player asks
 * the factory for a backend, and each frame then moves the clock and ticks the loop, which plays
 * the video. Started, error and cue point events go into one list, completions into another. The
 * first frame brings the connection and the next one starts the picture, so many tests run one
 * frame before they call play.
 */
#include "tindrel/ui/widget/NativeVideoPlayer.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/sound/NullSoundBackend.hpp"
#include "platform/runtime/video/FfmpegVideoBackend.hpp"
#include "support/FakeSoundBackend.hpp"
#include "support/FakeVideoBackend.hpp"
#include "support/VideoClips.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/events/CuePointEvent.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/IntegratedVideoPlayer.hpp"

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Error;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::AudioManager;
using tindrel::events::CuePointEvent;
using tindrel::events::Events;
using tindrel::ui::testing::LayoutEnvironment;
using tindrel::ui::widget::IntegratedVideoPlayer;
using tindrel::ui::widget::IVideoPlayer;
using tindrel::ui::widget::NativeVideoPlayer;

namespace {

/// Players get fake backends on a manual clock; "clips/intro.mkv" lasts 4 s with a cue point
/// "boom" at 2.5 s, and "clips/voiced.mkv" lasts 4 s with a sound track of 4000 bytes, which the
/// fake sound output behind the audio manager loads as a sound of 4 s. Each frame advances the
/// clock by 100 ms and ticks the game loop, which plays the videos.
class VideoPlayerTest : public testing::Test {
  protected:
    VideoPlayerTest()
    {
        // The factory is global and captures the fixture, so it must not outlive it. It keeps a
        // pointer to each backend it makes, which lets a test inspect the calls its player sent.
        NativeVideoPlayer::setBackendFactory([this] {
            auto backend = std::make_shared<support::FakeVideoBackend>(clock);
            backend->addFile("clips/intro.mkv", {.duration = 4, .cuePoints = {{"boom", "event", 2.5, {{"side", "left"}}}}});
            backend->addFile("clips/voiced.mkv",
                             {.duration = 4, .cuePoints = {}, .soundTrack = std::string(4000, 's')});
            backends.push_back(backend);
            return backend;
        });
        // The engine is given the bare address of a member, so it has to be reset before the
        // fixture goes away.
        tindrel::Engine::setGameLoop(&loop);
        useSoundOutput(sound);
    }
    ~VideoPlayerTest() override
    {
        // The destructor body runs while the members are still alive, so the global pointers to
        // the loop and the factory that captures this object are gone before what they refer to.
        AudioManager::destroyInstance();
        tindrel::Engine::setGameLoop(nullptr);
        NativeVideoPlayer::setBackendFactory(nullptr);
    }

    // Builds a player straight from a path, without a layout, and hooks up the recorders before
    // the caller can start it, so no early event is missed.
    template <class T> std::shared_ptr<T> player(const std::string& path)
    {
        auto made = std::make_shared<T>(path);
        for (const auto& type : {Events::VIDEO_STARTED, Events::VIDEO_ERROR, Events::CUE_POINT_EVENT})
            made->addEventListener(type, EventListener::keyed(this, type, [this](Event& e) {
                                       // The type is noted for each event heard. The cast succeeds
                                       // just for cue points, which also leave their name and time
                                       // in the second list.
                                       heard.push_back(e.type());
                                       if (auto* cue = dynamic_cast<CuePointEvent*>(&e))
                                           cues.push_back({cue->cueName(), cue->videoTime()});
                                   }));
        // Completion arrives through this callback and not as one of the events above, which is
        // why tests check it in its own list.
        made->setOnComplete([this](IVideoPlayer& p) { completions.push_back(&p); });
        return made;
    }
    static void useSoundOutput(std::shared_ptr<platform::runtime::sound::ISoundBackend> output)
    {
        // The constructor calls this once. Tests that need another output call it again before
        // they make their player.
        AudioManager::Setup setup;
        setup.backend = std::move(output);
        AudioManager::createInstance(setup);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the tick, so the loop sees the new time. Ten frames make one
            // second: the cue point at 2.5 s takes 25 frames of playing and the end of a 4 s clip
            // takes 40.
            clock.advance(100);
            loop.tick();
        }
    }

    LayoutEnvironment env;
    platform::runtime::ManualClock clock{0};
    // Members are constructed in the order they are declared, and the loop is built from the
    // clock, so the clock has to stay above it.
    tindrel::core::GameLoop loop{clock, nullptr};
    // Kept in order of creation: index 0 belongs to the first player of a test and back() to the
    // latest.
    std::vector<std::shared_ptr<support::FakeVideoBackend>> backends;
    std::shared_ptr<support::FakeSoundBackend> sound = std::make_shared<support::FakeSoundBackend>();
    std::vector<std::string> heard;
    std::vector<std::pair<std::string, double>> cues;
    // Plain pointers that own nothing. They serve for comparing with the player that should have
    // completed and for counting, so they may outlast it.
    std::vector<IVideoPlayer*> completions;
};

} // namespace

TEST_F(VideoPlayerTest, APlayAskedForBeforeTheConnectionStartsWhenItComes)
{
    const auto p = player<NativeVideoPlayer>("clips/intro.mkv");
    // With no connection yet, play is remembered and the backend has seen nothing but the connect
    // call. The first frame passes the play on, and the second one reports the start.
    p->play();
    EXPECT_THAT(backends[0]->calls(), ElementsAre("connect"));
    frames(1);
    EXPECT_THAT(backends[0]->calls(), ElementsAre("connect", "play clips/intro.mkv"));
    frames(1);
    EXPECT_THAT(heard, ElementsAre(Events::VIDEO_STARTED));
    ASSERT_NE(p->video(), nullptr);
}

TEST_F(VideoPlayerTest, WithNothingToDrawItAPlayerMakesNoPictureButKeepsTheClipsTimeAndCuePoints)
{
    // No framework with a GL context: a headless run.
    const auto p = player<NativeVideoPlayer>("clips/intro.mkv");
    frames(1);
    p->play();
    // Thirty frames are 3 s, past the cue point at 2.5 s but short of the end at 4 s. The clip's
    // time therefore has to run on although no picture is ever made.
    frames(30);
    EXPECT_FALSE(backends[0]->showsPictures());
    ASSERT_NE(p->video(), nullptr);
    EXPECT_FALSE(p->video()->hasFrame());
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].first, "boom");
}

TEST_F(VideoPlayerTest, AMissingFileLogsAndSendsVideoErrorWithoutCompleting)
{
    // The fixture registers no clip under this path, so the fake backend cannot find it.
    const auto p = player<NativeVideoPlayer>("clips/none.mkv");
    frames(1);
    p->play();
    frames(3);
    // The exact list shows that a missing file gives one error and no start event, and the check
    // below that it does not count as a completion.
    EXPECT_THAT(heard, ElementsAre(Events::VIDEO_ERROR));
    EXPECT_TRUE(env.logged("Video stream not found"));
    EXPECT_THAT(completions, IsEmpty());
}

TEST_F(VideoPlayerTest, ACuePointAndTheEndOfTheFileAreReportedOnce)
{
    const auto p = player<IntegratedVideoPlayer>("clips/intro.mkv");
    frames(1);
    p->play();
    // Six seconds for a clip of 4 s. The spare 2 s would reveal a cue point or a completion that
    // is sent again.
    frames(60);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].first, "boom");
    // The event carries the time set for the cue point. The value 2.5 has an exact binary form, so
    // plain equality holds.
    EXPECT_EQ(cues[0].second, 2.5);
    EXPECT_THAT(completions, ElementsAre(p.get())) << "once, with the player";
    EXPECT_TRUE(p->videoComplete());
    EXPECT_NE(p->videoImage(), nullptr) << "the end of the file does not dispose the player";
}

TEST_F(VideoPlayerTest, StopCompletesAndDisposesUnlessToldToKeepThePlayer)
{
    const auto kept = player<NativeVideoPlayer>("clips/intro.mkv");
    frames(1);
    kept->play();
    frames(2);
    // With false the player still reports completion and closes the stream, but it keeps its
    // backend. The call without an argument, further down, completes as well and then disposes.
    kept->stop(false);
    EXPECT_THAT(completions, ElementsAre(kept.get()));
    EXPECT_NE(kept->backend(), nullptr);
    EXPECT_EQ(backends[0]->calls().back(), "close");

    const auto disposed = player<NativeVideoPlayer>("clips/intro.mkv");
    frames(1);
    disposed->play();
    disposed->stop();
    // The list still holds the first player's completion, so two means one more for this player.
    EXPECT_EQ(completions.size(), 2u);
    EXPECT_EQ(disposed->backend(), nullptr);
    EXPECT_EQ(disposed->numChildren(), 0);
}

TEST_F(VideoPlayerTest, APlayerThatIsGoneIsNoLongerPlayedByTheGameLoop)
{
    auto dropped = player<NativeVideoPlayer>("clips/intro.mkv");
    auto disposed = player<IntegratedVideoPlayer>("clips/intro.mkv");
    dropped->play();
    disposed->play();
    frames(3);
    ASSERT_THAT(heard, ElementsAre(Events::VIDEO_STARTED, Events::VIDEO_STARTED));
    // This drops the test's own pointer. The player can vanish here just if the game loop holds no
    // owning one. The other player is disposed instead, so its object stays alive but has to stay
    // quiet.
    dropped.reset();
    disposed->dispose();
    // Another 4 s would carry both clips past the cue point and on to their end, so an unchanged
    // list proves that neither is still being played.
    frames(40);
    EXPECT_THAT(heard, ElementsAre(Events::VIDEO_STARTED, Events::VIDEO_STARTED)) << "no cue point";
    EXPECT_THAT(completions, IsEmpty());
}

TEST_F(VideoPlayerTest, TheLayoutNeedsAVideoAndDefaultsToOneByOne)
{
    // The layout names no video, and the error has to come from creating the layout and not from a
    // later play.
    env.storeRoot("empty", R"({"classType": "com.quorvane.tindrel.ui.widget.NativeVideoPlayer", "id": "v"})");
    EXPECT_THAT([&] { tindrel::core::LayoutManager::instance().createLayout("empty"); },
                ThrowsMessage<Error>(StrEq("The \"video\" attribute must be set in the layout.")));
    env.storeRoot("intro", R"({"classType": "com.quorvane.tindrel.ui.widget.IntegratedVideoPlayer", "id": "v",
                               "video": "clips/intro.mkv", "fps": 29.97, "loop": true, "asset": "nothing"})");
    const auto p =
        std::dynamic_pointer_cast<IntegratedVideoPlayer>(tindrel::core::LayoutManager::instance().createLayout("intro"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width(), 1);
    EXPECT_EQ(p->height(), 1);
    // The fraction is cut off and not rounded: 29.97 becomes 29, where rounding would give 30.
    EXPECT_EQ(p->fps(), 29);
    EXPECT_TRUE(p->loop());
    // The layout does set an asset, but a video player makes no image from it.
    EXPECT_EQ(p->image(), nullptr);
}

TEST_F(VideoPlayerTest, AClipMadeByFfmpegPlaysThroughWithItsChaptersAsCuePoints)
{
    // Two seconds of blue pictures at 64 x 48 with chapters at 0.5 s and 1.2 s.
    const std::string clip = support::makeVideoClip(
        "player_chapters.mkv", "-f lavfi -i 'color=c=0x3366CC:s=64x48:r=10:d=2' -i {meta} -map 0:v -map_metadata 1 "
                               "-map_chapters 1 -c:v libx264 -pix_fmt yuv420p",
        ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1200\ntitle=intro_done\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1200\nEND=2000\ntitle=cue_hit\n");
    // Replaces the fixture's factory with the real decoder on the same manual clock. The list of
    // fake backends stays empty in this test, so the checks go by what the player reports.
    NativeVideoPlayer::setBackendFactory(
        [this] { return std::make_shared<platform::runtime::video::FfmpegVideoBackend>(clock); });
    const auto p = player<IntegratedVideoPlayer>(clip);
    p->setWidth(64);
    p->setHeight(48);
    p->play();
    // Three seconds for a clip of two, so both chapters and the end are reached.
    frames(30);
    EXPECT_EQ(heard.front(), Events::VIDEO_STARTED);
    // A chapter's title becomes the cue name and its start the cue time: START=1200 in units of
    // 1/1000 s gives 1.2. The END values do not show up as cue points.
    EXPECT_THAT(cues, ElementsAre(std::pair{std::string("intro_done"), 0.5}, std::pair{std::string("cue_hit"), 1.2}));
    EXPECT_THAT(completions, ElementsAre(p.get()));
    EXPECT_TRUE(p->videoComplete());
}

TEST_F(VideoPlayerTest, AClipsSoundTrackPlaysInTheEffectsGroupFromThePicturesStartUntilTheClipStops)
{
    // Each entry is one way for a clip to stop. The function gets the shared pointer by reference
    // so that the destroyed case can reset the test's own copy. The last case runs 45 frames, 4.5
    // s, to pass the end of the 4 s clip.
    const struct {
        std::string ending;
        std::function<void(std::shared_ptr<NativeVideoPlayer>&)> end;
    } cases[] = {
        {"stop", [](auto& p) { p->stop(false); }},
        {"stop and dispose", [](auto& p) { p->stop(); }},
        {"dispose", [](auto& p) { p->dispose(); }},
        {"destroyed", [](auto& p) { p.reset(); }},
        {"the end of the clip", [this](auto&) { frames(45); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        // A new sound output and audio manager for each case let the counts below start at
        // nothing. A sound left over from one case could otherwise hide a failure in the next.
        sound = std::make_shared<support::FakeSoundBackend>();
        useSoundOutput(sound);
        auto p = player<NativeVideoPlayer>("clips/voiced.mkv");
        frames(1);
        p->play();
        EXPECT_THAT(sound->started(), IsEmpty()) << "nothing before the picture starts";
        frames(1);
        ASSERT_EQ(sound->playing().size(), 1u);
        EXPECT_EQ(sound->playing()[0].path, "clips/voiced.mkv");
        // The sound starts at the backend's current time, turned from seconds into milliseconds,
        // and not at 0. A picture that is already under way is thus joined at the right place.
        EXPECT_EQ(sound->playing()[0].startMillis, 1000 * backends.back()->time()) << "where the picture is";
        EXPECT_EQ(AudioManager::instance().getSoundGroup(AudioManager::GROUP_SFX)->numChannelEntries(), 1u);
        EXPECT_NE(p ? p->soundTrack() : nullptr, nullptr);
        c.end(p);
        EXPECT_THAT(sound->playing(), IsEmpty());
        // Stopping the sound is not enough: its entry has to leave the group as well, or finished
        // clips would pile up there.
        EXPECT_EQ(AudioManager::instance().getSoundGroup(AudioManager::GROUP_SFX)->numChannelEntries(), 0u);
        // Still one start, so ending the clip did not set the track off a second time.
        EXPECT_EQ(sound->started().size(), 1u);
    }
}

TEST_F(VideoPlayerTest, TheSoundTrackPausesAndResumesWithThePictureAndPlaysInTheGroupTheLayoutNames)
{
    env.storeRoot("intro", R"({"classType": "com.quorvane.tindrel.ui.widget.NativeVideoPlayer", "id": "v",
                               "video": "clips/voiced.mkv", "soundGroup": "GROUP_MUSIC"})");
    const auto p =
        std::dynamic_pointer_cast<NativeVideoPlayer>(tindrel::core::LayoutManager::instance().createLayout("intro"));
    ASSERT_NE(p, nullptr);
    frames(1);
    p->play();
    frames(1);
    const auto music = AudioManager::instance().getSoundGroup(AudioManager::GROUP_MUSIC);
    EXPECT_EQ(music->numChannelEntries(), 1u);
    EXPECT_EQ(AudioManager::instance().getSoundGroup(AudioManager::GROUP_SFX)->numChannelEntries(), 0u);
    // Moves the fake output by 500 ms without touching the clock, so the sound's position and the
    // picture's time now differ. The value after the resume tells which of them was used.
    sound->advance(500);
    p->pause();
    EXPECT_THAT(sound->playing(), IsEmpty());
    // These frames are 500 ms of pause. They must not count, so the sound resumes at 600, the 100
    // ms where it started plus the 500 ms it played, and not at 1100.
    frames(5);
    p->resume();
    ASSERT_EQ(sound->playing().size(), 1u);
    EXPECT_EQ(sound->playing()[0].startMillis, 600) << "on from where it was paused";
    p->stop(false);
    EXPECT_EQ(music->numChannelEntries(), 0u);
}

TEST_F(VideoPlayerTest, PlayingAgainReplacesTheSoundTrackAndAClipWithoutSoundPlaysNone)
{
    const auto p = player<IntegratedVideoPlayer>("clips/voiced.mkv");
    frames(1);
    p->play();
    frames(3);
    // Called in the middle of the first pass. Two starts with one sound playing mean that the old
    // track was stopped and not left running under the new one.
    p->play();
    frames(1);
    ASSERT_EQ(sound->started().size(), 2u);
    EXPECT_EQ(sound->playing().size(), 1u) << "the first pass was stopped";

    const auto silent = player<NativeVideoPlayer>("clips/intro.mkv");
    frames(1);
    silent->play();
    // Five seconds take the clip without a track past its end. The count of starts stays at the
    // two from the other player, and completion does not depend on there being a sound.
    frames(50);
    EXPECT_EQ(sound->started().size(), 2u);
    EXPECT_EQ(silent->soundTrack(), nullptr);
    EXPECT_TRUE(silent->videoComplete());
}

TEST_F(VideoPlayerTest, WithASilentOutputAClipWithSoundPlaysThroughAsBefore)
{
    // This output replaces the fake one, so the sound cannot be inspected. The test looks at the
    // events and the completion, which must not wait for a sound to end.
    useSoundOutput(std::make_shared<platform::runtime::sound::NullSoundBackend>());
    const auto p = player<NativeVideoPlayer>("clips/voiced.mkv");
    frames(1);
    p->play();
    frames(50);
    EXPECT_THAT(heard, ElementsAre(Events::VIDEO_STARTED));
    EXPECT_THAT(completions, ElementsAre(p.get()));
}

TEST_F(VideoPlayerTest, AClipMadeByFfmpegWithASoundTrackIsHeardWhileItPlays)
{
    const std::string clip = support::makeVideoClip(
        "player_voiced.mkv", "-f lavfi -i 'color=c=0x3366CC:s=64x48:r=10:d=1' -f lavfi -i 'sine=duration=1' "
                             "-map 0:v -map 1:a -c:v libx264 -pix_fmt yuv420p -c:a flac");
    NativeVideoPlayer::setBackendFactory(
        [this] { return std::make_shared<platform::runtime::video::FfmpegVideoBackend>(clock); });
    const auto p = player<NativeVideoPlayer>(clip);
    p->play();
    // Play was called before the connection, so the two frames are needed: one to connect and one
    // to start the picture and its sound.
    frames(2);
    ASSERT_EQ(sound->playing().size(), 1u);
    // The sound is loaded under the clip's own path. The check after this one allows 5 percent,
    // 8820 bytes either way around 176444, so the length need not match to the sample.
    EXPECT_EQ(sound->playing()[0].path, clip);
    // One second of 16-bit stereo at 44.1 kHz, and the file's header.
    EXPECT_NEAR(sound->soundLength(1), 44 + 44100 * 4, 44100 * 4 * 0.05);
    // Another 1.5 s, enough to pass the end of the one second clip and see the sound stop with it.
    frames(15);
    EXPECT_THAT(completions, ElementsAre(p.get()));
    EXPECT_THAT(sound->playing(), IsEmpty());
}
