/*
 * Checks the SDL_mixer sound output with real data: WAV files written here, MP3s and a video clip
 * made with ffmpeg. Tests of positions pass a manual clock, so the expected milliseconds do not
 * depend on the machine's speed; tests of end notices run in real time and call pump() until the
 * notices arrive. Sounds loaded from a path, from bytes and in a batch are compared with one
 * another. An output must be destroyed before the next is constructed, since a second one throws
 * while the first lives.
 */
#include "platform/runtime/sound/SdlMixerSoundBackend.hpp"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/sound/LazySoundBackend.hpp"
#include "platform/runtime/video/FfmpegVideoBackend.hpp"
#include "platform/runtime/video/SoundTrackDecoder.hpp"
#include "support/VideoClips.hpp"

using platform::runtime::DataError;
using platform::runtime::Error;
using platform::runtime::ManualClock;
using platform::runtime::sound::LazySoundBackend;
using platform::runtime::sound::SdlMixerSoundBackend;

namespace {

/// A mono 16-bit PCM WAV of a square wave.
void writeWav(const std::filesystem::path& path, int sampleRate, int millis)
{
    // For the 20 ms file this is 22050 * 20 / 1000 = 441 samples, which makes 882 bytes of data.
    const auto samples = static_cast<std::uint32_t>(sampleRate * millis / 1000);
    std::vector<std::int16_t> data(samples);
    // The sign flips after each 50 samples, so a full wave takes 100 samples, or 220.5 Hz at a
    // rate of 22050.
    for (std::uint32_t i = 0; i < samples; ++i)
        data[i] = (i / 50) % 2 ? 8000 : -8000;
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the number as it lies in memory. WAV fields are little-endian, so this
    // needs a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, and the samples come on top.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: one channel of 2 bytes per sample. The next field, the size of one sample
    // frame, is 2 for the same reason.
    u32(static_cast<std::uint32_t>(sampleRate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(data.data()), dataBytes);
}

class SdlMixerSoundBackendTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The dummy driver lets the mixer open on a machine without a sound device. The last
        // argument 0 keeps a driver that the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The tick count in the name keeps runs from sharing a folder, so one run's teardown does
        // not delete another's files.
        folder = std::filesystem::temp_directory_path() /
                 ("rivetfall-sound-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        writeWav(folder / "second.wav", 22050, 1000);
        writeWav(folder / "blip.wav", 22050, 20);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    static std::string file(const char* name) { return (folder / name).string(); }

    // Static because the suite's setup and teardown are static: the files are written once and
    // shared by the tests of the suite.
    static inline std::filesystem::path folder;
    // GoogleTest builds a new fixture for each test, so the time one test adds does not carry over
    // to the next.
    ManualClock clock;
};

TEST_F(SdlMixerSoundBackendTest, PlaysFromAStartPositionAndTracksItsPosition)
{
    SdlMixerSoundBackend backend(&clock);
    const auto sound = backend.loadSound(file("second.wav"));
    EXPECT_NEAR(backend.soundLength(sound), 1000, 0.1);

    int ends = 0;
    const auto channel = backend.play(sound, 250, 0.5, -0.25, [&] { ++ends; });
    ASSERT_NE(channel, 0u);
    EXPECT_NEAR(backend.position(channel), 250, 0.1);
    clock.advance(100);
    // The position is the start plus the time the clock moved: 250 + 100 = 350.
    EXPECT_NEAR(backend.position(channel), 350, 0.1);
    backend.setVolume(channel, 0.1, 0.5);
    EXPECT_EQ(backend.activeChannels(), 1u);

    backend.stop(channel);
    backend.pump();
    EXPECT_EQ(ends, 0); // a stopped pass sends no end notice
    EXPECT_EQ(backend.activeChannels(), 0u);
    // Once stopped, the channel id is unknown and its position reads as 0, not as the last 350.
    EXPECT_EQ(backend.position(channel), 0);
    backend.stop(channel); // stale ids are harmless
    backend.setVolume(channel, 1, 0);
}

TEST_F(SdlMixerSoundBackendTest, PassStartedAtTheEndIsReportedByTheNextPump)
{
    SdlMixerSoundBackend backend(&clock);
    const auto sound = backend.loadSound(file("second.wav"));
    int ends = 0;
    // The start lies beyond the 1000 ms of the sound. play() still returns a channel and does not
    // call the handler itself; the notice waits for pump().
    const auto channel = backend.play(sound, 5000, 1, 0, [&] { ++ends; });
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(ends, 0);
    backend.pump();
    EXPECT_EQ(ends, 1);
    // A second pump shows that the notice was used up by the first.
    backend.pump();
    EXPECT_EQ(ends, 1);
}

TEST_F(SdlMixerSoundBackendTest, EndsOfPassesArriveThroughPumpOnTheCallingThread)
{
    SdlMixerSoundBackend backend; // real time: the output's own thread finishes the passes
    const auto blip = backend.loadSound(file("blip.wav"));
    const auto second = backend.loadSound(file("second.wav"));
    std::vector<std::string> ends;
    std::vector<std::thread::id> threads;
    auto noticeOf = [&](std::string name) {
        // The name is copied because the returned handler outlives the parameter; the two lists
        // are captured by reference and outlive the loop below.
        return [&, name] {
            ends.push_back(name);
            threads.push_back(std::this_thread::get_id());
        };
    };
    // The last 15 ms of the long sound, then the whole 20 ms of the short one.
    ASSERT_NE(backend.play(second, 985, 1, 0, noticeOf("tail")), 0u);
    ASSERT_NE(backend.play(blip, 0, 1, 0, noticeOf("blip")), 0u);
    // The bound only keeps a broken output from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ends.size() < 2 && std::chrono::steady_clock::now() < giveUp) {
        backend.pump();
        std::this_thread::yield();
    }
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(backend.activeChannels(), 0u);
    // The passes finish on the output's thread, but the handlers must run on the thread that calls
    // pump(), which is this one. Handlers may then touch the caller's data without a lock.
    for (const auto& id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(SdlMixerSoundBackendTest, ASoundLoadedBeforeTheMixerIsOpenOpensItAndPlaysToItsEnd)
{
    {
        // The enclosing block ends this output's life before `next` is constructed below.
        LazySoundBackend backend([] { return std::make_unique<SdlMixerSoundBackend>(); });
        ASSERT_FALSE(backend.isOpen());
        const auto blip = backend.loadSound(file("blip.wav"));
        ASSERT_TRUE(backend.isOpen());
        EXPECT_NEAR(backend.soundLength(blip), 20, 0.1);
        int ends = 0;
        ASSERT_NE(backend.play(blip, 0, 1, 0, [&] { ++ends; }), 0u);
        // The bound only keeps a broken output from hanging the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ends == 0 && std::chrono::steady_clock::now() < giveUp) {
            backend.pump();
            std::this_thread::yield();
        }
        EXPECT_EQ(ends, 1);
    }
    // The lazy output closed the mixer it opened: another output can open.
    SdlMixerSoundBackend next(&clock);
}

TEST_F(SdlMixerSoundBackendTest, LoadFailuresAndUnknownSounds)
{
    SdlMixerSoundBackend backend(&clock);
    EXPECT_THROW(backend.loadSound(file("missing.wav")), DataError);
    // An id that no load returned gives channel 0 and length 0 instead of an exception.
    EXPECT_EQ(backend.play(12345, 0, 1, 0, {}), 0u);
    EXPECT_EQ(backend.soundLength(12345), 0);
}

TEST_F(SdlMixerSoundBackendTest, ASoundHeldInMemoryDecodesLikeItsFileAndBadBytesNameTheSound)
{
    SdlMixerSoundBackend backend(&clock);
    std::ifstream in(file("second.wav"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto fromFile = backend.loadSound(file("second.wav"));
    const auto fromBytes = backend.loadSoundFromBytes(bytes, "sounds/second.wav");
    // Loading the same sound again makes a new entry with an id of its own.
    EXPECT_NE(fromBytes, fromFile);
    EXPECT_NEAR(backend.soundLength(fromBytes), 1000, 1);
    try {
        backend.loadSoundFromBytes("not a sound", "sounds/broken.mp3");
        // Reached only if the load did not throw.
        FAIL() << "no error";
    } catch (const DataError& e) {
        // Bytes carry no path, so the name passed with them must lead the message for a reader to
        // tell which sound failed.
        EXPECT_TRUE(std::string(e.what()).starts_with("sounds/broken.mp3: ")) << e.what();
    }
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// An MP3 made by the ffmpeg command: a tone of `seconds` at `rate` with `channels`, encoded
/// with `options` after the input.
std::string makeMp3(const std::string& name, int rate, int channels, double seconds, const std::string& options)
{
    // The bitexact flags and the dropped metadata keep the encoder's own tags out of the file, so
    // the tags are those that `options` asks for.
    return readAll(support::makeVideoClip(
        name,
        "-f lavfi -i 'sine=frequency=330:sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds) +
            "' -ac " + std::to_string(channels) +
            " -c:a libmp3lame -b:a 128k -fflags +bitexact -flags:a +bitexact -map_metadata -1 " + options,
        ""));
}

TEST_F(SdlMixerSoundBackendTest, SoundsDecodedTogetherHaveTheSamplesAndErrorsOfOneLoadEach)
{
    // No ID3 tag at either end, so the file holds audio frames from its first byte.
    const std::string bare = "-id3v2_version 0 -write_id3v1 0";
    const std::string mono = makeMp3("tone-mono.mp3", 44100, 1, 1.3, bare);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Whole files with differing channels, rates and tags come first, then cut ones, then bytes
    // that hold no usable sound. The cut at 1500 falls inside a frame: at 128 kbit/s and 44100 Hz
    // a frame takes about 418 bytes, so three end near 1254 and the fourth near 1672.
    const std::vector<Case> cases = {
        {"bare mono", mono},
        {"bare stereo", makeMp3("tone-stereo.mp3", 44100, 2, 0.7, bare)},
        {"another rate", makeMp3("tone-22050.mp3", 22050, 1, 0.5, bare)},
        {"ID3v2 and ID3v1 tags", makeMp3("tone-tagged.mp3", 44100, 1, 0.4,
                                         "-id3v2_version 3 -write_id3v1 1 "
                                         "-metadata title=Tone")},
        {"ID3v1 tag only", makeMp3("tone-id3v1.mp3", 44100, 2, 0.4, "-id3v2_version 0 -write_id3v1 1")},
        {"cut short", mono.substr(0, mono.size() / 3)},
        {"cut inside a frame", mono.substr(0, 1500)},
        {"junk after a frame header", std::string("\xFF\xFB\x90\xC0") + std::string(4000, 'x')},
        {"no sound", "not a sound"},
        {"empty", ""},
    };
    // Each entry points at the bytes inside `cases`, so that vector must stay alive and unchanged
    // until the batch load returns.
    std::vector<SdlMixerSoundBackend::BytesFile> files;
    for (const Case& c : cases)
        files.push_back({&c.bytes, std::string("sounds/") + c.name + ".mp3"});

    SdlMixerSoundBackend backend(&clock);
    const auto together = backend.loadSoundsFromBytes(files, 4);
    ASSERT_EQ(together.size(), cases.size());
    // Results come back in the order of the input, so index i names the same sound in `cases`,
    // `files` and `together`.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::string oneError;
        platform::runtime::sound::SoundId one = 0;
        try {
            one = backend.loadSoundFromBytes(cases[i].bytes, files[i].name);
        } catch (const DataError& e) {
            oneError = e.what();
        }
        // A bad sound does not throw out of the batch: its text lands in its own entry and must
        // equal what the single load throws. For a good sound both strings are empty.
        EXPECT_EQ(together[i].error, oneError);
        EXPECT_EQ(together[i].id == 0, one == 0);
        // A sound that failed has no samples to compare; a failure on one side alone was already
        // reported by the check above.
        if (one == 0 || together[i].id == 0)
            continue;
        const std::string_view expected = backend.samples(one);
        const std::string_view got = backend.samples(together[i].id);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "the samples differ";
        EXPECT_EQ(backend.soundLength(together[i].id), backend.soundLength(one));
        // The sound plays, and from inside it, as a sound loaded alone does.
        EXPECT_NE(backend.play(together[i].id, 100, 1, 0, {}), 0u);
    }
    // Without this, outputs that decoded everything to nothing would still compare as equal.
    EXPECT_GT(backend.samples(together[0].id).size(), 0u);
    EXPECT_TRUE(backend.loadSoundsFromBytes({}, 4).empty());
}

TEST_F(SdlMixerSoundBackendTest, AVideoClipsSoundTrackLoadsWithItsSamplesUnchanged)
{
    const std::string clip = support::makeVideoClip(
        "mixer_voiced.mkv", "-f lavfi -i 'color=c=0x3366CC:s=64x48:r=10:d=0.5' -f lavfi -i 'sine=duration=0.5' "
                            "-map 0:v -map 1:a -c:v libx264 -pix_fmt yuv420p -c:a flac");
    platform::runtime::video::FfmpegVideoBackend video(clock);
    // The clock is not moved and update() is not called: the sound track is there as soon as
    // play() returns.
    video.play(clip);
    // A reference into the video backend, whose track is emptied by close(), so the clip stays
    // open until the samples are compared.
    const std::string& track = video.soundTrack();
    // Must hold before the header is cut off below, as substr throws when its start lies beyond
    // the end.
    ASSERT_GT(track.size(), platform::runtime::video::SoundTrackDecoder::WAV_HEADER_BYTES);

    SdlMixerSoundBackend backend(&clock);
    const auto sound = backend.loadSoundFromBytes(track, clip);
    // Already in the output's format: the mixer keeps the samples as they are.
    EXPECT_EQ(backend.samples(sound),
              std::string_view(track).substr(platform::runtime::video::SoundTrackDecoder::WAV_HEADER_BYTES));
    EXPECT_NEAR(backend.soundLength(sound), 500, 25);
}

TEST_F(SdlMixerSoundBackendTest, OneOutputAtATime)
{
    SdlMixerSoundBackend backend(&clock);
    // The first output is still alive here; its constructor's counterpart for the second must
    // report that by throwing.
    EXPECT_THROW(SdlMixerSoundBackend second(&clock), Error);
}

} // namespace
