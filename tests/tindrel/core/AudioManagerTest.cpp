/*
 * These tests drive the audio manager against a fake backend with a virtual clock, so lengths,
 * start positions and loops can be checked to the millisecond without real sound. A test calls
 * playSound, moves time with play(), and then compares three views: the passes the backend
 * started, the copies the manager still holds in a group, and the complete notices collected from
 * the global event bus. SetUp creates the manager singleton afresh and TearDown destroys it, so
 * cached sounds and volumes do not leak between tests. Two tests at the end work without the
 * fixture and look at how the instance itself is made.
 */
#include "tindrel/core/AudioManager.hpp"

#include <cctype>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/NativeStage.hpp"
#include "support/FakeSoundBackend.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::display::Event;
using platform::display::EventListener;
using support::FakeSoundBackend;
using testing::ElementsAre;
using testing::IsEmpty;
using tindrel::core::AudioManager;
using tindrel::core::sound::ISoundLookup;
using tindrel::core::sound::Sound;
using tindrel::core::sound::SoundTransform;
using tindrel::events::Events;
using tindrel::events::GlobalEventBus;
using tindrel::utils::Debugger;

namespace {

const std::string TAP = "sounds/tap.mp3";     // 500 ms
const std::string COIN = "sounds/coin.mp3";   // 300 ms
const std::string INTRO = "sounds/intro.mp3"; // 3000 ms
const std::string THEME = "music/theme.ogg";  // 60000 ms, streamed from "assets/"
const std::string SFX = AudioManager::GROUP_SFX;
const std::string MUSIC = AudioManager::GROUP_MUSIC;

/// The asset manager's side: sounds become available once "loaded".
class FakeSoundLookup : public ISoundLookup {
public:
    // Null stands for "not loaded yet"; playSound then returns null as well and caches nothing, so
    // a later call asks again.
    std::shared_ptr<Sound> getSound(const std::string& name) override
    {
        const auto it = loaded.find(name);
        return it == loaded.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<Sound>> loaded;
};

class AudioManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        backend->addFile(TAP, 500);
        backend->addFile(COIN, 300);
        backend->addFile(INTRO, 3000);
        // Registered with the prefix because the manager puts assetBaseUrl in front of the path of
        // a streamed sound. It stays out of the lookup, since streaming does not go through there.
        backend->addFile("assets/" + THEME, 60000);
        // The backend records these loads too, so loads() already holds TAP, COIN and INTRO when a
        // test body begins.
        for (const auto& path : {TAP, COIN, INTRO})
            lookup->loaded[path] = Sound::load(backend, path);

        Debugger::enabled = true;
        Debugger::verbosity = Debugger::VERBOSITY_ALL;
        Debugger::setSink([this](const std::string& line) { logLines.push_back(line); });
        GlobalEventBus::addEventListener(Events::SOUND_COMPLETE, completeListener());

        AudioManager::Setup setup;
        setup.assetBaseUrl = "assets/";
        setup.backend = backend;
        setup.soundLookup = lookup;
        AudioManager::createInstance(setup);
    }

    void TearDown() override
    {
        // The manager goes first, while the listener and the log sink, which both hold this
        // fixture's pointer, are still usable.
        AudioManager::destroyInstance();
        GlobalEventBus::removeEventListener(Events::SOUND_COMPLETE, completeListener());
        Debugger::setSink(nullptr);
    }

    EventListener completeListener()
    {
        // Two lambdas cannot be compared, so the listener is identified by owner and key. That
        // lets TearDown remove it with a newly built one.
        return EventListener::keyed(this, "complete", [this](Event& event) {
            // Recorded before onComplete runs, so that a callback can read completed.back() as the
            // sound that has just ended.
            completed.push_back(event.data().get("sound").asObject<Sound>());
            if (onComplete)
                onComplete();
        });
    }

    static AudioManager& audio() { return AudioManager::instance(); }

    /// Moves the virtual clock and delivers the end notices, as one main-loop pass would.
    void play(double millis)
    {
        // A loop's next pass starts while the notice is delivered, after the clock has moved.
        // Looping tests therefore call play() once per pass instead of making one long jump.
        backend->advance(millis);
        backend->pump();
    }

    std::vector<double> startsOfPasses() const
    {
        std::vector<double> out;
        // started() also lists passes that have ended and resumed ones, so a pause in the middle
        // of a pass adds an entry.
        for (const auto& pass : backend->started())
            out.push_back(pass.startMillis);
        return out;
    }

    // Paused copies count here although backend->playing() leaves them out, so the two numbers may
    // differ.
    std::size_t copiesIn(const std::string& group) { return audio().getSoundGroup(group)->numChannelEntries(); }

    std::shared_ptr<FakeSoundBackend> backend = std::make_shared<FakeSoundBackend>();
    std::shared_ptr<FakeSoundLookup> lookup = std::make_shared<FakeSoundLookup>();
    std::vector<std::shared_ptr<Sound>> completed;
    // Empty unless a test sets it; it runs inside the complete notice, before the manager decides
    // about the next pass.
    std::function<void()> onComplete;
    std::vector<std::string> logLines;
};

// --- already-playing rules -------------------------------------------------------------------

struct RuleCase {
    std::string rule;
    std::size_t passesStarted;
    // Checked against both the backend's playing channels and the group's entries, which must
    // agree here as nothing is paused.
    std::size_t copiesPlaying;
};

class AlreadyPlayingRuleTest : public AudioManagerTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(AlreadyPlayingRuleTest, SecondPlayOfAPlayingSound)
{
    const auto& c = GetParam();
    const auto first = audio().playSound(SFX, TAP);
    // 100 of the tap's 500 ms, so the first copy is still playing when the second call comes.
    play(100);
    const auto second = audio().playSound(SFX, TAP, 0, 0, false, nullptr, false, c.rule);

    ASSERT_NE(first, nullptr);
    // The return value is the shared sound, not a copy of it, so it is the same object even when
    // IGNORE starts nothing.
    EXPECT_EQ(second, first);
    EXPECT_EQ(backend->started().size(), c.passesStarted);
    EXPECT_EQ(backend->playing().size(), c.copiesPlaying);
    EXPECT_EQ(copiesIn(SFX), c.copiesPlaying);
    EXPECT_THAT(completed, IsEmpty()); // a replaced copy sends nothing
}

// RESTART starts a second pass but leaves one copy, and IGNORE starts none. An unknown rule text
// gives the same counts as STACK.
INSTANTIATE_TEST_SUITE_P(Rules, AlreadyPlayingRuleTest,
                         testing::Values(RuleCase{AudioManager::RESTART, 2, 1}, RuleCase{AudioManager::STACK, 2, 2},
                                         RuleCase{AudioManager::IGNORE, 1, 1}, RuleCase{"anything else", 2, 2}),
                         [](const auto& info) {
                             // The rule's own text, letters only: "restart", "stack", "anythingelse".
                             std::string name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the space in "anything else" has to go.
                             for (const char ch : info.param.rule)
                                 if (std::isalpha(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

TEST_F(AudioManagerTest, RestartKeepsTheNewCopyAndItsPassesComplete)
{
    audio().playSound(SFX, TAP);
    play(400);
    const auto sound = audio().playSound(SFX, TAP);
    // The clock is at 800 now: the first copy would have ended at 500, and the new one, started at
    // 400, ends at 900.
    play(400); // the replaced copy would have ended here
    EXPECT_THAT(completed, IsEmpty());
    play(100);
    EXPECT_THAT(completed, ElementsAre(sound));
    EXPECT_EQ(copiesIn(SFX), 0u);
}

TEST_F(AudioManagerTest, RulesSeeOnlyCopiesOfTheSameSoundInTheSameGroup)
{
    audio().playSound(SFX, TAP);
    // IGNORE still starts the coin, because the only copy playing in the group is of another
    // sound.
    audio().playSound(SFX, COIN, 0, 0, false, nullptr, false, AudioManager::IGNORE);
    audio().playSound(MUSIC, TAP, 0, 0, false, nullptr, false, AudioManager::IGNORE);
    audio().playSound(MUSIC, TAP); // restart in MUSIC leaves the SFX copy alone
    // Tap and coin in SFX, then the tap twice in MUSIC, where the second start replaced the first
    // copy.
    EXPECT_EQ(backend->started().size(), 4u);
    EXPECT_EQ(copiesIn(SFX), 2u);
    EXPECT_EQ(copiesIn(MUSIC), 1u);
}

// --- passes and loops ------------------------------------------------------------------------

struct LoopCase {
    // The total number of passes, not the number of repeats: 3 plays three times, while 0, 1 and
    // the negative values tested here play once.
    std::int32_t loopCount;
    std::size_t passes;
};

class LoopCountTest : public AudioManagerTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(LoopCountTest, OneCompleteNoticePerPassWithTheSameSound)
{
    const auto& c = GetParam();
    const auto sound = audio().playSound(SFX, TAP, 0, c.loopCount);
    // Six steps make 3000 ms, twice what the longest case needs (3 passes of 500), so a surplus
    // pass would show up in the counts.
    for (int i = 0; i < 6; ++i)
        play(500);

    EXPECT_EQ(completed.size(), c.passes);
    for (const auto& s : completed)
        EXPECT_EQ(s, sound);
    EXPECT_EQ(backend->started().size(), c.passes);
    EXPECT_EQ(copiesIn(SFX), 0u);
    EXPECT_THAT(backend->playing(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Counts, LoopCountTest,
                         testing::Values(LoopCase{0, 1}, LoopCase{1, 1}, LoopCase{-5, 1}, LoopCase{-2147483647 - 1, 1},
                                         LoopCase{2, 2}, LoopCase{3, 3}),
                         [](const auto& info) {
                             // The loop count: "Loops3", "LoopsMinus5".
                             const std::int64_t n = info.param.loopCount;
                             // Done in 64 bits because negating the smallest 32-bit value would
                             // overflow; that case is named "LoopsMinus2147483648".
                             return (n < 0 ? "LoopsMinus" : "Loops") + std::to_string(n < 0 ? -n : n);
                         });

TEST_F(AudioManagerTest, InfiniteLoopRepeatsUntilStopped)
{
    audio().playSound(SFX, TAP, 0, AudioManager::INFINITE_LOOP);
    for (int i = 0; i < 20; ++i)
        play(500);
    EXPECT_EQ(completed.size(), 20u);
    // The twentieth notice has already been followed by the next pass, so one copy is playing.
    EXPECT_EQ(backend->playing().size(), 1u);

    audio().stopSound(SFX, TAP);
    play(500);
    // Stopping sends no complete notice, so the count stays where it was.
    EXPECT_EQ(completed.size(), 20u);
    EXPECT_THAT(backend->playing(), IsEmpty());
    EXPECT_EQ(copiesIn(SFX), 0u);
}

TEST_F(AudioManagerTest, OnlyTheFirstPassStartsAtTheStartTime)
{
    audio().playSound(SFX, INTRO, 1500.7, 3);
    // Started at 1500 of 3000 ms, the first pass lasts 1500 ms; this stops one millisecond short
    // of its end.
    play(1499);
    EXPECT_THAT(completed, IsEmpty());
    play(1);
    EXPECT_EQ(completed.size(), 1u);
    play(3000);
    play(3000);
    EXPECT_EQ(completed.size(), 3u);
    // The fraction of 1500.7 is dropped before the position reaches the backend, and the repeats
    // begin at 0.
    EXPECT_THAT(startsOfPasses(), ElementsAre(1500, 0, 0));
}

TEST_F(AudioManagerTest, CompleteNoticeComesBeforeTheNextPass)
{
    std::vector<std::size_t> passesWhenNotified;
    // Counts the passes started so far at the moment of the notice. If the next pass began first,
    // the result would be 2, 3, 3 instead of 1, 2, 3.
    onComplete = [&] { passesWhenNotified.push_back(backend->started().size()); };
    audio().playSound(SFX, TAP, 0, 3);
    for (int i = 0; i < 3; ++i)
        play(500);
    EXPECT_THAT(passesWhenNotified, ElementsAre(1u, 2u, 3u));
}

TEST_F(AudioManagerTest, ListenerThatStopsTheSoundEndsItsLoop)
{
    onComplete = [] { AudioManager::instance().stopSound(AudioManager::GROUP_SFX, TAP); };
    audio().playSound(SFX, TAP, 0, 5);
    play(500);
    // A second pass, had one started despite the stop, would end here and add a notice.
    play(500);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(backend->started().size(), 1u);
    EXPECT_EQ(copiesIn(SFX), 0u);
}

TEST_F(AudioManagerTest, ListenerThatPausesTheSoundHoldsItsNextPassUntilResume)
{
    onComplete = [&] {
        // Cleared so that the pause happens once; otherwise the notices after the resume would
        // pause the sound again.
        onComplete = nullptr;
        AudioManager::instance().pauseAllSounds();
    };
    audio().playSound(SFX, TAP, 200, 3);
    // The first pass starts at 200, so it ends after 300 ms.
    play(300);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_THAT(backend->playing(), IsEmpty());
    // The copy stays in the group between two passes with no channel of its own, which is what
    // lets resume find it.
    EXPECT_EQ(copiesIn(SFX), 1u);

    audio().resumeAllSounds();
    play(500);
    play(500);
    play(500);
    EXPECT_EQ(completed.size(), 3u);
    // The held pass begins at 0, neither at the original start time of 200 nor at the 500 where
    // the last pass ended.
    EXPECT_THAT(startsOfPasses(), ElementsAre(200, 0, 0));
}

TEST_F(AudioManagerTest, ListenerMayPlayTheNextSoundOfASequence)
{
    const auto coin = lookup->loaded[COIN];
    onComplete = [&] {
        // Without this check the coin's own notice would start another coin, and the sequence
        // would never end.
        if (completed.back() != coin)
            AudioManager::instance().playSound(AudioManager::GROUP_SFX, COIN);
    };
    const auto tap = audio().playSound(SFX, TAP);
    play(500);
    play(300);
    EXPECT_THAT(completed, ElementsAre(tap, coin));
}

// --- pause and resume ------------------------------------------------------------------------

TEST_F(AudioManagerTest, PausedMusicResumesWhereItStopped)
{
    const auto theme = audio().playSound(MUSIC, THEME, 0, AudioManager::INFINITE_LOOP, true);
    audio().playSound(SFX, TAP);
    // The two steps add up to 12345.6 ms; the position kept for the resume is the whole number
    // 12345.
    play(123.4);
    play(12222.2); // the effect ended meanwhile

    audio().pauseAllSounds(MUSIC);
    EXPECT_THAT(backend->playing(), IsEmpty());
    EXPECT_EQ(copiesIn(MUSIC), 1u);
    // Time that passes during the pause must not move the position.
    play(5000);
    audio().resumeSound(MUSIC, THEME);

    ASSERT_EQ(backend->playing().size(), 1u);
    EXPECT_EQ(backend->playing()[0].startMillis, 12345);
    // Exactly what is left of the 60000 ms, so the pass ends here and the loop starts its next
    // one.
    play(60000 - 12345);
    EXPECT_THAT(completed, ElementsAre(lookup->loaded[TAP], theme));
    EXPECT_EQ(backend->playing().back().startMillis, 0); // the endless loop goes on from the start
}

TEST_F(AudioManagerTest, PauseAllSoundsTouchesOnlyTheNamedGroup)
{
    audio().playSound(MUSIC, THEME, 0, AudioManager::INFINITE_LOOP, true);
    audio().playSound(SFX, INTRO);
    audio().pauseAllSounds(MUSIC);
    ASSERT_EQ(backend->playing().size(), 1u);
    EXPECT_EQ(backend->playing()[0].path, INTRO);

    audio().pauseAllSounds();
    EXPECT_THAT(backend->playing(), IsEmpty());
    // Both groups are paused at this point, so only the effect may come back.
    audio().resumeAllSounds(SFX);
    ASSERT_EQ(backend->playing().size(), 1u);
    EXPECT_EQ(backend->playing()[0].path, INTRO);
    audio().resumeAllSounds();
    EXPECT_EQ(backend->playing().size(), 2u);
    audio().resumeAllSounds(); // nothing is paused any more
    EXPECT_EQ(backend->playing().size(), 2u);
}

TEST_F(AudioManagerTest, PausedCopyCountsForTheAlreadyPlayingRules)
{
    audio().playSound(MUSIC, THEME, 0, AudioManager::INFINITE_LOOP, true);
    play(1000);
    audio().pauseSound(MUSIC, THEME);

    audio().playSound(MUSIC, THEME, 0, AudioManager::INFINITE_LOOP, true, nullptr, false, AudioManager::IGNORE);
    // IGNORE found the paused copy and started nothing, although no channel was playing.
    EXPECT_EQ(backend->started().size(), 1u);

    audio().playSound(MUSIC, THEME, 0, AudioManager::INFINITE_LOOP, true);
    EXPECT_EQ(backend->started().size(), 2u);
    audio().resumeAllSounds(); // the paused copy was replaced: nothing to resume
    EXPECT_EQ(backend->started().size(), 2u);
    EXPECT_EQ(copiesIn(MUSIC), 1u);
}

TEST_F(AudioManagerTest, PauseKeepsTheRemainingPasses)
{
    audio().playSound(SFX, TAP, 0, 2);
    play(250);
    audio().pauseSound(SFX, TAP);
    audio().resumeSound(SFX, TAP);
    // Finishes the first pass from 250; the next step plays the second, and the last one would
    // reveal a third.
    play(250);
    play(500);
    play(500);
    EXPECT_EQ(completed.size(), 2u);
    // Two passes but three starts, since the resume opens a new channel at 250.
    EXPECT_THAT(startsOfPasses(), ElementsAre(0, 250, 0));
}

// --- channels running out --------------------------------------------------------------------

TEST_F(AudioManagerTest, CopiesWithoutAChannelAreDropped)
{
    backend->setMaxChannels(1);
    audio().playSound(SFX, TAP, 0, 0, false, nullptr, false, AudioManager::STACK);
    const auto sound = audio().playSound(SFX, TAP, 0, 0, false, nullptr, false, AudioManager::STACK);
    // A non-null result tells that the sound is available, not that a copy got a channel.
    EXPECT_NE(sound, nullptr);
    EXPECT_EQ(copiesIn(SFX), 1u);

    // The music takes the only channel while the effect is paused: the effect cannot resume.
    audio().pauseAllSounds();
    audio().playSound(MUSIC, COIN);
    audio().resumeAllSounds();
    EXPECT_EQ(copiesIn(SFX), 0u);
    EXPECT_EQ(copiesIn(MUSIC), 1u);
}

TEST_F(AudioManagerTest, RepeatWithoutAChannelEndsTheCopy)
{
    backend->setMaxChannels(1);
    onComplete = [&] {
        onComplete = nullptr;
        // The coin takes the channel the tap has just freed, before the tap's second pass asks for
        // one. The tap then ends after one of its three passes.
        AudioManager::instance().playSound(AudioManager::GROUP_MUSIC, COIN);
    };
    audio().playSound(SFX, TAP, 0, 3);
    play(500);
    EXPECT_EQ(copiesIn(SFX), 0u);
    // Longer than the coin's 300 ms, so its notice is in the count below.
    play(500);
    EXPECT_EQ(completed.size(), 2u); // the tap's one pass, then the coin
}

// --- volume ----------------------------------------------------------------------------------

TEST_F(AudioManagerTest, GroupVolumeAppliesToPlayingCopiesAndTheCallersTransform)
{
    audio().setSoundVolume(SFX, 0.5);
    const auto transform = std::make_shared<SoundTransform>(SoundTransform{0.9, -0.5});
    audio().playSound(SFX, TAP, 0, 0, false, transform);
    audio().playSound(MUSIC, COIN);
    // The group's volume replaces the 0.9 the caller passed in, while the pan is left as it was.
    EXPECT_EQ(transform->volume, 0.5);
    EXPECT_EQ(transform->pan, -0.5);

    audio().setSoundVolume(SFX, 0.25);
    const auto playing = backend->playing();
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0].volume, 0.25);
    EXPECT_EQ(playing[0].pan, -0.5);
    // The coin belongs to MUSIC, whose volume is still the default of 1.
    EXPECT_EQ(playing[1].volume, 1);
    EXPECT_EQ(audio().getSoundVolume(SFX), 0.25);
    // The manager writes to the caller's own object, so a later volume change is visible there
    // too.
    EXPECT_EQ(transform->volume, 0.25);
}

TEST_F(AudioManagerTest, VolumeSetWhilePausedIsHeardOnResume)
{
    audio().playSound(MUSIC, THEME, 0, AudioManager::INFINITE_LOOP, true);
    audio().pauseAllSounds();
    audio().setSoundVolume(MUSIC, 0);
    // Setting the volume must not start a paused copy.
    EXPECT_THAT(backend->playing(), IsEmpty());
    audio().resumeAllSounds();
    ASSERT_EQ(backend->playing().size(), 1u);
    EXPECT_EQ(backend->playing()[0].volume, 0);
}

TEST_F(AudioManagerTest, RepeatPassesKeepTheCurrentVolume)
{
    audio().playSound(SFX, TAP, 0, 2);
    audio().setSoundVolume(SFX, 0.3);
    play(500);
    ASSERT_EQ(backend->playing().size(), 1u);
    // The second pass takes the volume set during the first one, not the 1 that applied when
    // playSound was called.
    EXPECT_EQ(backend->playing()[0].volume, 0.3);
}

TEST_F(AudioManagerTest, UnknownGroupNames)
{
    // A volume of -1 marks an unknown group; setting one for it has no effect on what follows.
    EXPECT_EQ(audio().getSoundVolume("GROUP_VOICE"), -1);
    audio().setSoundVolume("GROUP_VOICE", 0.5);
    const auto sound = audio().playSound("GROUP_VOICE", TAP);
    // The sound is looked up and cached before the group matters, so it comes back even though
    // nothing is started.
    EXPECT_EQ(sound, lookup->loaded[TAP]);
    EXPECT_EQ(audio().getCachedSound(TAP), sound);
    EXPECT_THAT(backend->started(), IsEmpty());
    // Both calls must return quietly when the group does not exist.
    audio().pauseSound("GROUP_VOICE", TAP);
    audio().stopAllSounds("GROUP_VOICE");
}

// --- obtaining sounds ------------------------------------------------------------------------

TEST_F(AudioManagerTest, SoundNotLoadedYetIsNotCachedAndPlaysOnceLoaded)
{
    backend->addFile("sounds/late.mp3", 400);
    EXPECT_EQ(audio().playSound(SFX, "sounds/late.mp3"), nullptr);
    // If the null had been cached, the call after loading would find it and stay silent.
    EXPECT_EQ(audio().getCachedSound("sounds/late.mp3"), nullptr);
    EXPECT_THAT(backend->started(), IsEmpty());

    lookup->loaded["sounds/late.mp3"] = Sound::load(backend, "sounds/late.mp3");
    const auto sound = audio().playSound(SFX, "sounds/late.mp3");
    EXPECT_EQ(sound, lookup->loaded["sounds/late.mp3"]);
    EXPECT_EQ(backend->playing().size(), 1u);
    // A sound that is not loaded yet is an ordinary case and must not produce an error line.
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(AudioManagerTest, CachedSoundWinsOverLaterLookups)
{
    const auto first = audio().playSound(SFX, TAP);
    // A different object for the same path; the manager keeps returning the one it cached at the
    // first play.
    lookup->loaded[TAP] = Sound::load(backend, TAP);
    EXPECT_EQ(audio().playSound(SFX, TAP), first);
}

TEST_F(AudioManagerTest, StreamedSoundLoadsFromTheAssetBaseUrlOnce)
{
    const auto theme = audio().playSound(MUSIC, THEME, 0, 0, true);
    audio().stopSound(MUSIC, THEME);
    EXPECT_EQ(audio().playSound(MUSIC, THEME, 0, 0, true), theme);
    // The first three come from SetUp. The stream appears once, as the second play reuses the
    // cached sound even after a stop.
    EXPECT_THAT(backend->loads(), ElementsAre(TAP, COIN, INTRO, "assets/" + THEME));
    EXPECT_EQ(backend->playing().size(), 1u);
}

TEST_F(AudioManagerTest, StreamThatFailsIsLoggedAndStaysCached)
{
    const auto sound = audio().playSound(MUSIC, "music/missing.ogg", 0, 0, true);
    // A streamed sound is returned even when its file does not exist; the failure shows in the
    // log, and no pass is started.
    ASSERT_NE(sound, nullptr);
    EXPECT_THAT(logLines, ElementsAre("[ERROR][AudioManager] Error loading audio: File not found: assets/music/missing.ogg"));
    EXPECT_THAT(backend->started(), IsEmpty());
    EXPECT_EQ(copiesIn(MUSIC), 0u);

    EXPECT_EQ(audio().playSound(MUSIC, "music/missing.ogg", 0, 0, true), sound);
    EXPECT_EQ(logLines.size(), 1u);
    // Three loads from SetUp and the single failed attempt: the second play neither loads again
    // nor logs again.
    EXPECT_EQ(backend->loads().size(), 4u);
}

TEST_F(AudioManagerTest, StopOthersStopsTheWholeGroupFirst)
{
    audio().playSound(SFX, TAP);
    audio().playSound(SFX, COIN);
    audio().playSound(MUSIC, INTRO);
    // The true asks for the rest of the group to be stopped first: tap and coin end, while the
    // intro in MUSIC plays on.
    audio().playSound(SFX, INTRO, 0, 0, false, nullptr, true);
    const auto playing = backend->playing();
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0].path, INTRO); // the music copy
    EXPECT_EQ(copiesIn(SFX), 1u);
    // Both intro copies started at the same time and end together, which gives the two notices
    // below.
    play(3000);
    EXPECT_EQ(completed.size(), 2u); // the stopped copies sent nothing
}

// --- the instance ----------------------------------------------------------------------------

TEST(AudioManagerInstanceTest, FirstUseMakesASilentManagerWithTheDefaultGroups)
{
    // Removes any instance that may exist, so that the call to instance() below has to make one.
    AudioManager::destroyInstance();
    EXPECT_FALSE(AudioManager::hasInstance());
    auto& audio = AudioManager::instance();
    EXPECT_EQ(&AudioManager::instance(), &audio);
    ASSERT_EQ(audio.soundGroups().size(), 2u);
    EXPECT_EQ(audio.soundGroups()[0]->name(), "GROUP_SFX");
    EXPECT_EQ(audio.soundGroups()[1]->name(), "GROUP_MUSIC");
    EXPECT_EQ(audio.getSoundVolume("GROUP_MUSIC"), 1);
    // With no lookup set, a sound that is not streamed cannot be found. The streamed one below
    // still yields a sound object but no copy in its group.
    EXPECT_EQ(audio.playSound("GROUP_SFX", "sounds/any.mp3"), nullptr);
    EXPECT_NE(audio.playSound("GROUP_MUSIC", "music/any.ogg", 0, 0, true), nullptr);
    EXPECT_EQ(audio.getSoundGroup("GROUP_MUSIC")->numChannelEntries(), 0u);
    AudioManager::destroyInstance();
}

TEST(AudioManagerInstanceTest, GroupsAndBaseUrlComeFromTheSettings)
{
    platform::runtime::NativeStage stage(1280, 800);
    tindrel::TindrelProperties properties(true, &stage);
    // The repeated name is kept as a group of its own, giving three groups in the order listed.
    properties.soundGroups = {"GROUP_MUSIC", "GROUP_VOICE", "GROUP_MUSIC"};
    properties.assetBaseUrl = "remote/";
    const auto backend = std::make_shared<FakeSoundBackend>();
    backend->addFile("remote/music/theme.ogg", 1000);

    auto& audio = AudioManager::createInstance(AudioManager::Setup::fromProperties(properties, backend));
    ASSERT_EQ(audio.soundGroups().size(), 3u);
    EXPECT_EQ(audio.soundGroups()[1]->name(), "GROUP_VOICE");
    // Lookups take the first group of a name.
    audio.setSoundVolume("GROUP_MUSIC", 0.5);
    EXPECT_EQ(audio.soundGroups()[0]->volume(), 0.5);
    // The second group of the same name is untouched and keeps the default volume.
    EXPECT_EQ(audio.soundGroups()[2]->volume(), 1);

    audio.playSound("GROUP_MUSIC", "music/theme.ogg", 0, 0, true);
    EXPECT_THAT(backend->loads(), ElementsAre("remote/music/theme.ogg"));
    EXPECT_EQ(backend->playing().size(), 1u);

    AudioManager::destroyInstance(); // stops what played
    EXPECT_THAT(backend->playing(), IsEmpty());
}

} // namespace
