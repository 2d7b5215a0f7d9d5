// Local video playback over FFmpeg, on clips the tests make with the ffmpeg command, driven by
// a manual clock.
#include "platform/runtime/video/FfmpegVideoBackend.hpp"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/runtime/video/SoundTrackDecoder.hpp"
#include "support/VideoClips.hpp"

using namespace platform::runtime;
using namespace platform::runtime::video;
using testing::ElementsAre;

namespace platform::runtime::video {
// GoogleTest finds this through the namespace of its argument, so it must stand beside CuePoint.
// Failed comparisons then print the fields instead of raw bytes.
void PrintTo(const CuePoint& cue, std::ostream* os)
{
    *os << "{" << cue.name << ", " << cue.type << ", " << cue.time << ",";
    for (const auto& [key, value] : cue.parameters)
        *os << " " << key << "=" << value;
    *os << "}";
}
} // namespace platform::runtime::video

namespace {

// The time base makes START and END milliseconds. The first chapter has a type and one extra tag;
// the second has neither, so the tests also see which type is used when none is given.
const std::string kChapters = ";FFMETADATA1\n"
                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1200\ntitle=intro_done\n"
                              "type=navigation\nspeed=fast\n"
                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1200\nEND=2000\ntitle=cue_hit\n";

// One second of blue, then one second of red, at 64 x 48 and 10 pictures a second.
const std::string kBlueThenRed = "-f lavfi -i 'color=c=0x3366CC:s=64x48:r=10:d=1' "
                                 "-f lavfi -i 'color=c=0xE02020:s=64x48:r=10:d=1' ";

/// Two seconds of H.264 in Matroska with two chapters.
const std::string& chapterClip()
{
    // A static local, so ffmpeg runs on the first call and later tests reuse the path. The two
    // colours are inputs 0 and 1, which makes the metadata input 2 in the mapping options.
    static const std::string path = support::makeVideoClip(
        "chapters.mkv",
        kBlueThenRed + "-i {meta} -filter_complex '[0:v][1:v]concat=n=2:v=1[v]' -map '[v]' "
                       "-map_metadata 2 -map_chapters 2 -c:v libx264 -pix_fmt yuv420p",
        kChapters);
    return path;
}

/// Moving test pictures at 160 x 120, two seconds at 10 a second, with the chapters: a file of
/// some size to cut and damage.
const std::string& patternClip()
{
    // `-g 5` puts a key frame at least every five pictures, so decoding can pick up again after a
    // damaged stretch. The metadata is input 1 here.
    static const std::string path = support::makeVideoClip(
        "pattern.mkv",
        "-f lavfi -i 'testsrc2=s=160x120:r=10:d=2' -i {meta} -map 0:v -map_metadata 1 -map_chapters 1 "
        "-c:v libx264 -pix_fmt yuv420p -g 5",
        kChapters);
    return path;
}

/// The same pictures in MP4, with a sound track and the chapters in a chapter track.
const std::string& mp4Clip()
{
    // The tone takes input 2, which moves the metadata to input 3.
    static const std::string path = support::makeVideoClip(
        "chapters.mp4",
        kBlueThenRed + "-f lavfi -i 'sine=frequency=440:duration=2' -i {meta} "
                       "-filter_complex '[0:v][1:v]concat=n=2:v=1[v]' -map '[v]' -map 2:a "
                       "-map_metadata 3 -map_chapters 3 -c:v libx264 -pix_fmt yuv420p -c:a aac",
        kChapters);
    return path;
}

/// A clip with a sound track: `audio` are the ffmpeg options of its sound (input and codec).
std::string soundClip(const std::string& name, const std::string& audio)
{
    // The picture is input 0 and the mapping takes the sound from input 1, so `audio` must begin
    // with its own input and follow with the codec.
    return support::makeVideoClip(name, "-f lavfi -i 'color=c=0x3366CC:s=64x48:r=10:d=1' " + audio +
                                            " -map 0:v -map 1:a -c:v libx264 -pix_fmt yuv420p");
}

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    // Goes from the highest byte down: the bytes 44 AC 00 00 give 0xAC44, which is 44100. The cast
    // to unsigned char keeps a byte such as AC from being widened as a negative number and filling
    // the upper bits.
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

/// The left channel of a WAV file of 16-bit stereo samples.
std::vector<std::int16_t> leftChannel(const std::string& wav)
{
    std::vector<std::int16_t> left;
    // Each step covers 4 bytes, two for the left sample and two for the right. An incomplete group
    // at the end is left out.
    for (std::size_t at = SoundTrackDecoder::WAV_HEADER_BYTES; at + 4 <= wav.size(); at += 4)
        left.push_back(static_cast<std::int16_t>(littleEndian(wav, at, 2)));
    return left;
}

std::string outputPath(const std::string& name)
{
    const auto folder = std::filesystem::path(RIVETFALL_TEST_OUTPUT_DIR) / "video";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = outputPath(name);
    // The stream is a temporary, so the file is flushed and closed before the path goes to a
    // caller that opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t pixelAt(const VideoFrame& frame, int x, int y)
{
    const std::uint8_t* p = &frame.rgba[static_cast<std::size_t>((y * frame.width + x) * 4)];
    // The frame stores red, green, blue, alpha in that order; the result is alpha, red, green,
    // blue from the top byte down. An opaque pixel of the blue half reads as 0xFF3366CC.
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

// Compares the four bytes of a colour one by one, since H.264 with yuv420p does not bring back the
// exact values. With a tolerance of 4, 0x36 passes for 0x33 and 0x38 does not. The int casts let a
// difference go below zero instead of wrapping round.
MATCHER_P2(IsColorWithin, argb, tolerance, "")
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((arg >> shift) & 0xFF) - int((argb >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Runs the backend on a clock that stands still until a test moves it. Statuses and cue points go
// into one list, so the tests check their order against each other too.
class FfmpegVideoBackendTest : public testing::Test {
protected:
    void SetUp() override { listen(*backend); }

    void listen(IVideoBackend& b)
    {
        // A line is the status name, followed by a space and the detail if there is one, such as
        // "notFound No video stream in: " with the path.
        b.setStatusHandler([this](const VideoNotice& n) {
            std::string line = statusName(n.status);
            if (!n.detail.empty())
                line += " " + n.detail;
            reports.push_back(line);
        });
        b.setCuePointHandler([this](const CuePoint& cue) { reports.push_back("cue " + cue.name); });
    }

    /// Moves the clock to `millis` and updates.
    void at(std::int64_t millis)
    {
        clock.set(millis);
        backend->update();
    }

    /// Updates every `step` ms up to `untilMillis`, noting each new picture's time.
    std::vector<double> runTo(std::int64_t untilMillis, std::int64_t step = 50)
    {
        std::vector<double> times;
        // Read before the loop, so a picture that is already showing is not counted as new.
        std::uint64_t serial = backend->frameSerial();
        // Begins at the clock's present time, so a second call goes on where the last one stopped.
        // Each update can add one time at most, so a step longer than the 100 ms between pictures
        // would miss some.
        for (std::int64_t t = clock.millis(); t <= untilMillis; t += step) {
            at(t);
            if (backend->frameSerial() != serial) {
                serial = backend->frameSerial();
                times.push_back(backend->currentFrame()->time);
            }
        }
        return times;
    }

    ManualClock clock;
    // Held by pointer so that a handler can destroy it in the middle of a test. It takes the clock
    // when it is built, so the clock is declared first and outlives it.
    std::unique_ptr<FfmpegVideoBackend> backend = std::make_unique<FfmpegVideoBackend>(clock);
    std::vector<std::string> reports;
};

TEST_F(FfmpegVideoBackendTest, AClipOfTwoSecondsAtTenPerSecondShowsTwentyPicturesEachAtItsOwnTime)
{
    backend->play(chapterClip());
    EXPECT_TRUE(reports.empty()) << "nothing is reported inside play()";
    ASSERT_TRUE(backend->isOpen());
    EXPECT_EQ(backend->videoWidth(), 64);
    EXPECT_EQ(backend->videoHeight(), 48);

    std::vector<std::int64_t> shownAt;
    std::uint64_t serial = backend->frameSerial();
    // Steps of 10 ms are finer than the 100 ms between pictures, so a picture that came a step
    // early or late would show in `shownAt`. The loop stops before the end at 2000.
    for (std::int64_t t = 0; t <= 1950; t += 10) {
        at(t);
        if (backend->frameSerial() != serial) {
            serial = backend->frameSerial();
            shownAt.push_back(t);
            EXPECT_NEAR(backend->currentFrame()->time, static_cast<double>(t) / 1000, 1e-9) << "at " << t;
        }
    }
    ASSERT_EQ(shownAt.size(), 20u);
    for (std::size_t k = 0; k < shownAt.size(); ++k)
        EXPECT_EQ(shownAt[k], static_cast<std::int64_t>(k) * 100);
    EXPECT_FALSE(backend->ended());
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit"));

    at(1999);
    EXPECT_FALSE(backend->ended());
    // The last picture starts at 1.9 s and lasts 0.1 s, so the end falls at exactly 2000 ms, not
    // when that picture appears.
    at(2000);
    EXPECT_TRUE(backend->ended());
    at(2500);
    at(4000);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit", "stop"));
    // The clock is at 4000, but the clip's time stops at its length.
    EXPECT_DOUBLE_EQ(backend->time(), 2.0);
    ASSERT_NE(backend->currentFrame(), nullptr);
    EXPECT_NEAR(backend->currentFrame()->time, 1.9, 1e-9) << "the last picture stays";
}

TEST_F(FfmpegVideoBackendTest, WithoutPicturesAClipKeepsItsTimeCuePointsAndEndButMakesNoFrame)
{
    // Set before play(), so that no picture is made from the start.
    backend->setShowsPictures(false);
    backend->play(chapterClip());
    runTo(2500);
    EXPECT_EQ(backend->currentFrame(), nullptr);
    EXPECT_EQ(backend->frameSerial(), 0u);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit", "stop"));
    EXPECT_TRUE(backend->ended());
    EXPECT_DOUBLE_EQ(backend->time(), 2.0);
}

TEST_F(FfmpegVideoBackendTest, PicturesAreOpaqueRgbaOfTheirPartOfTheClip)
{
    backend->play(chapterClip());
    // The picture due is the one from 0.9 s, the last blue one; the first red one is due at 1000.
    at(950);
    const VideoFrame* frame = backend->currentFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width, 64);
    ASSERT_EQ(frame->height, 48);
    ASSERT_EQ(frame->rgba.size(), 64u * 48u * 4u);
    // The first and last pixels of the buffer, which shows that the conversion covers the whole
    // picture.
    EXPECT_THAT(pixelAt(*frame, 0, 0), IsColorWithin(0xFF3366CCu, 4));
    EXPECT_THAT(pixelAt(*frame, 63, 47), IsColorWithin(0xFF3366CCu, 4));
    at(1000);
    EXPECT_THAT(pixelAt(*backend->currentFrame(), 32, 24), IsColorWithin(0xFFE02020u, 4));
}

TEST_F(FfmpegVideoBackendTest, ChaptersAreTheCuePointsWithTitleStartAndTagsInTimeOrder)
{
    backend->play(chapterClip());
    // The title becomes the name, the start the time in seconds, the `type` tag the type, and
    // other tags the parameters. Without a `type` tag the type is "event".
    EXPECT_THAT(backend->cuePoints(),
                ElementsAre(CuePoint{"intro_done", "navigation", 0.5, {{"speed", "fast"}}},
                            CuePoint{"cue_hit", "event", 1.2, {}}));

    at(0);
    // One millisecond before the chapter at 500, so a cue point that came early would show here.
    at(499);
    EXPECT_THAT(reports, ElementsAre("start"));
    at(500);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done"));
    at(1199);
    at(1200);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit"));
}

TEST_F(FfmpegVideoBackendTest, ACuePointCarriesItsFieldsToTheHandler)
{
    std::vector<CuePoint> cues;
    // Replaces the handler set by the fixture, so cue points no longer go to `reports`.
    backend->setCuePointHandler([&](const CuePoint& cue) { cues.push_back(cue); });
    backend->play(chapterClip());
    at(0);
    // Past the first cue point at 500 and short of the second at 1200, so exactly one arrives.
    at(600);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0], (CuePoint{"intro_done", "navigation", 0.5, {{"speed", "fast"}}}));
}

TEST_F(FfmpegVideoBackendTest, AJumpOfTheClockShowsTheLastPictureDueAndEveryCuePointPassedInOrder)
{
    backend->play(chapterClip());
    at(0);
    const std::uint64_t serial = backend->frameSerial();
    at(1550);
    // The pictures from 0.1 to 1.4 s were passed over and the one from 1.5 s is shown, so the
    // serial rises by one instead of fifteen.
    EXPECT_EQ(backend->frameSerial(), serial + 1) << "the pictures passed are not converted";
    EXPECT_NEAR(backend->currentFrame()->time, 1.5, 1e-9);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit"));

    // A single update far beyond the end gives one "stop" and does not repeat the cue points
    // already reported.
    at(60000);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit", "stop"));
    EXPECT_NEAR(backend->currentFrame()->time, 1.9, 1e-9);
}

TEST_F(FfmpegVideoBackendTest, PauseHoldsThePictureAndTheCuePointsAndResumeGoesOnFromThere)
{
    backend->play(chapterClip());
    at(0);
    at(400);
    backend->pause();
    EXPECT_TRUE(backend->paused());
    at(1400);
    // 4600 ms pass on the clock during the pause, and none of it counts for the clip.
    at(5000);
    EXPECT_NEAR(backend->currentFrame()->time, 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(backend->time(), 0.4);
    EXPECT_THAT(reports, ElementsAre("start"));

    backend->resume();
    EXPECT_FALSE(backend->paused());
    // After the resume at 5000 the clip's time is the clock less 4600: 5100 gives 0.5 s, the first
    // cue point, and 6600 gives the end at 2.0 s.
    at(5100);
    EXPECT_NEAR(backend->currentFrame()->time, 0.5, 1e-9);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done"));
    at(6599);
    EXPECT_FALSE(backend->ended());
    at(6600);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit", "stop"));
}

TEST_F(FfmpegVideoBackendTest, SeekingToTheStartPlaysTheClipAgainWithItsCuePointsAndItsEnd)
{
    backend->play(chapterClip());
    EXPECT_EQ(runTo(2000).size(), 20u);
    // The clock stands at 2000, which becomes the clip's new start, so its end moves to 4000. A
    // seek reports no second "start", but it makes the cue points and the end due again.
    backend->seek(0);
    EXPECT_FALSE(backend->ended());
    const auto times = runTo(4000);
    ASSERT_EQ(times.size(), 20u);
    EXPECT_DOUBLE_EQ(times.front(), 0);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit", "stop", "cue intro_done",
                                     "cue cue_hit", "stop"));
}

TEST_F(FfmpegVideoBackendTest, SeekingIntoTheClipShowsThePictureDueThereAndOnlyTheCuePointsAfterIt)
{
    backend->play(chapterClip());
    at(0);
    at(300);
    // From here the clip runs 950 ms ahead of the clock, so it ends at 1050. The cue points at 0.5
    // and 1.2 lie before the target and are skipped, though the picture from 1.2 is the one shown.
    backend->seek(1.25);
    at(300);
    EXPECT_NEAR(backend->currentFrame()->time, 1.2, 1e-9);
    EXPECT_THAT(pixelAt(*backend->currentFrame(), 10, 10), IsColorWithin(0xFFE02020u, 4));
    at(1049);
    EXPECT_FALSE(backend->ended());
    at(1050);
    EXPECT_THAT(reports, ElementsAre("start", "stop"));

    backend->pause();
    // Seeking back from the end while paused still shows the picture of the new place. A cue point
    // exactly at the target counts as still to come, and is reported although the clip's time
    // stands still.
    backend->seek(0.5);
    at(3000);
    EXPECT_TRUE(backend->paused()) << "a seek keeps the pause";
    EXPECT_NEAR(backend->currentFrame()->time, 0.5, 1e-9);
    EXPECT_THAT(reports, ElementsAre("start", "stop", "cue intro_done"));
}

TEST_F(FfmpegVideoBackendTest, AnMp4ClipWithSoundAndAChapterTrackPlaysItsPicturesAndReadsItsChapters)
{
    backend->play(mp4Clip());
    // An MP4 chapter track keeps titles only, and its first chapter begins at the start.
    EXPECT_THAT(backend->cuePoints(), ElementsAre(CuePoint{"intro_done", "event", 0, {}},
                                                  CuePoint{"cue_hit", "event", 1.2, {}}));
    // The sound track does not change the count: two seconds at ten a second make 20 pictures.
    EXPECT_EQ(runTo(3000).size(), 20u);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done", "cue cue_hit", "stop"));
}

TEST_F(FfmpegVideoBackendTest, AClipsSoundTrackIsDecodedWholeWhenItOpensIntoTheOutputsFormat)
{
    // A tone of 440 Hz, whatever the track's codec, rate and channels: 880 crossings of zero a
    // second in each output channel.
    const struct {
        std::string name;
        std::string path;
        double seconds;
    } cases[] = {
        {"flac in mkv", soundClip("tone.mkv", "-f lavfi -i 'sine=frequency=440:duration=1' -c:a flac"), 1},
        {"aac in mp4", mp4Clip(), 2},
        {"mono at 22050 Hz",
         soundClip("tone-mono.mkv", "-f lavfi -i 'sine=frequency=440:duration=1:sample_rate=22050' -c:a flac"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend->play(c.path);
        // A reference into the backend, so the checks on it come before close(), which empties the
        // track.
        const std::string& wav = backend->soundTrack();
        ASSERT_GT(wav.size(), SoundTrackDecoder::WAV_HEADER_BYTES);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        // Channels, rate, bits and data size stand at fixed offsets in the header: 22, 24, 34 and
        // 40. The rate must be 44100 with two channels even for the mono clip at 22050.
        EXPECT_EQ(littleEndian(wav, 22, 2), 2u) << "channels";
        EXPECT_EQ(littleEndian(wav, 24, 4), 44100u) << "rate";
        EXPECT_EQ(littleEndian(wav, 34, 2), 16u) << "bits";
        // The size field counts the samples without the header, so a player reads neither too
        // little nor past the end.
        EXPECT_EQ(littleEndian(wav, 40, 4), wav.size() - SoundTrackDecoder::WAV_HEADER_BYTES);
        const auto left = leftChannel(wav);
        // One left sample per frame, so the count divided by the rate is the length in seconds,
        // here within 50 ms.
        EXPECT_NEAR(static_cast<double>(left.size()) / 44100, c.seconds, 0.05);
        int crossings = 0;
        // Counts the places where neighbouring samples differ in sign. The two-second clip should
        // give about 1760, which is 880 a second; a wrong rate or swapped layout would shift that
        // number.
        for (std::size_t i = 1; i < left.size(); ++i)
            crossings += (left[i - 1] < 0) != (left[i] < 0);
        EXPECT_NEAR(crossings / c.seconds, 880, 880 * 0.02);
        backend->close();
        EXPECT_TRUE(backend->soundTrack().empty()) << "nothing once closed";
    }
}

TEST_F(FfmpegVideoBackendTest, AClipWithoutSoundHasNoSoundTrack)
{
    backend->play(chapterClip());
    ASSERT_TRUE(backend->isOpen());
    EXPECT_TRUE(backend->soundTrack().empty());
}

TEST_F(FfmpegVideoBackendTest, ConnectingReportsSuccessOnTheNextUpdate)
{
    backend->connect();
    EXPECT_TRUE(reports.empty());
    at(0);
    // A second update shows that the notice is sent once.
    at(100);
    EXPECT_THAT(reports, ElementsAre("success"));
}

TEST_F(FfmpegVideoBackendTest, AMissingFileIsReportedAsNotFoundAndNothingPlays)
{
    // This only builds a path in the output folder; no file of that name is written.
    const std::string path = outputPath("no-such-clip.mkv");
    backend->play(path);
    EXPECT_FALSE(backend->isOpen());
    at(0);
    at(3000);
    EXPECT_THAT(reports, ElementsAre("notFound Video file not found: " + path));
    EXPECT_EQ(backend->currentFrame(), nullptr);
    EXPECT_EQ(backend->videoWidth(), 0);
}

TEST_F(FfmpegVideoBackendTest, FilesWithoutAPlayableVideoAreReportedAsNotFoundWithTheReason)
{
    // Each input fails at another point: bytes in no known format, no bytes at all, a folder
    // instead of a file, and a readable file without pictures.
    const std::string garbage = writeFile("garbage.mkv", std::string(4096, '\x5a'));
    const std::string empty = writeFile("empty.mp4", "");
    const std::string folder = outputPath("a-folder.mkv");
    std::filesystem::create_directories(folder);
    const std::string sound = support::makeVideoClip("sound-only.mkv", "-f lavfi -i 'sine=duration=0.5' -c:a flac");

    const struct {
        std::string path;
        std::string report;
    } cases[] = {
        {garbage, "notFound Video file unreadable: " + garbage + " (Invalid data found when processing input)"},
        {empty, "notFound Video file unreadable: " + empty + " (Invalid data found when processing input)"},
        {folder, "notFound Video file not found: " + folder},
        {sound, "notFound No video stream in: " + sound},
    };
    for (const auto& c : cases) {
        reports.clear();
        backend->play(c.path);
        // The clock does not need to move: a queued report comes with the next update at the same
        // time.
        at(0);
        EXPECT_THAT(reports, ElementsAre(c.report));
        EXPECT_FALSE(backend->isOpen());
    }
}

TEST_F(FfmpegVideoBackendTest, PathsAreLocalFilesEvenWhereTheyReadLikeAnAddressAndPlaylistsFetchNothing)
{
    // A loopback listener: a connection attempt would wait in its backlog.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    // The port stays 0, which lets the system choose a free one; getsockname() below reads back
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // "http://host/clip.mkv" as a relative path: the folders "http:" and host, then the file.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(outputPath("address-like"));
    fs::create_directories(folder / "http:" / host);
    fs::copy_file(chapterClip(), folder / "http:" / host / "clip.mkv", fs::copy_options::overwrite_existing);
    const fs::path previous = fs::current_path();
    // The relative path leads to the copy only while this is the working directory. The setting
    // belongs to the whole process, so it is put back before the checks.
    fs::current_path(folder);
    backend->play("http://" + host + "/clip.mkv");
    at(0);
    fs::current_path(previous);
    EXPECT_THAT(reports, ElementsAre("start"));
    EXPECT_EQ(backend->videoWidth(), 64);

    reports.clear();
    // The playlist itself is a local file, but its one part has an address at the listener, so
    // playing it would mean connecting there.
    const std::string playlist = writeFile(
        "remote.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nhttp://" + host + "/part0.ts\n#EXT-X-ENDLIST\n");
    backend->play(playlist);
    at(0);
    EXPECT_THAT(reports, ElementsAre("notFound Video file unreadable: " + playlist +
                                     " (Invalid data found when processing input)"));
    // A negative result means that no connection was waiting, from either the address-like path or
    // the playlist.
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "the backend connected to " << host;
    ::close(listener);
}

TEST_F(FfmpegVideoBackendTest, ATruncatedOrDamagedFileEndsOnceWithTheReadablePicturesOrIsNotFound)
{
    const std::string whole = readFile(patternClip());
    // Makes sure the clip is big enough that the cuts below, from 16 bytes to all but the last
    // one, give really different files.
    ASSERT_GT(whole.size(), 20000u);
    std::string damaged = whole;
    // Overwrites 400 bytes from one third of the way in. The values depend on the index alone, so
    // each run damages the same clip in the same way.
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 400; ++i)
        damaged[i] = static_cast<char>(i * 7919);
    const struct {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"cut-16", whole.substr(0, 16)},
        {"cut-200", whole.substr(0, 200)},
        {"cut-third", whole.substr(0, whole.size() / 3)},
        {"cut-half", whole.substr(0, whole.size() / 2)},
        {"cut-last-byte", whole.substr(0, whole.size() - 1)},
        {"damaged", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // The case before ran the clock up to 5000, so it goes back to the start for this one.
        clock.set(0);
        backend->play(writeFile(c.name + ".mkv", c.bytes));
        const auto pictures = runTo(5000, 100);
        EXPECT_LE(pictures.size(), 20u);
        ASSERT_FALSE(reports.empty());
        const std::string last = reports.back();
        // rfind with position 0 can match at the very beginning only, so this tests for a prefix.
        const bool notFound = last.rfind("notFound", 0) == 0;
        EXPECT_TRUE(last == "stop" || notFound) << last;
        const auto endings = std::count_if(reports.begin(), reports.end(), [](const std::string& r) {
            return r == "stop" || r.rfind("notFound", 0) == 0;
        });
        // However the file is damaged, a player waiting for the end must hear of it exactly once,
        // as "stop" or as "notFound".
        EXPECT_EQ(endings, 1);
        // These two keep enough of the clip to open and show something. For the others either
        // outcome is accepted, so nothing more is asked of them.
        if (c.name == "cut-half" || c.name == "damaged") {
            EXPECT_EQ(reports.front(), "start");
            EXPECT_GT(pictures.size(), 0u);
        }
    }
}

TEST_F(FfmpegVideoBackendTest, PlayingAgainOrClosingDropsWhatWasQueuedForTheEarlierFile)
{
    backend->play(outputPath("no-such-clip.mkv"));
    // The first play() has queued its "notFound" but no update has delivered it yet; this second
    // one must discard it.
    backend->play(chapterClip());
    at(0);
    EXPECT_THAT(reports, ElementsAre("start"));

    reports.clear();
    backend->play(chapterClip());
    // The "start" of the clip is still queued here, so closing has to drop it together with the
    // cue points and the picture.
    backend->close();
    at(0);
    at(3000);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(backend->isOpen());
    EXPECT_EQ(backend->currentFrame(), nullptr);
    EXPECT_TRUE(backend->cuePoints().empty());
}

TEST_F(FfmpegVideoBackendTest, AHandlerThatClosesThePlaybackStopsTheReportsOfThatUpdate)
{
    backend->setCuePointHandler([this](const CuePoint& cue) {
        reports.push_back("cue " + cue.name);
        backend->close();
    });
    backend->play(chapterClip());
    at(0);
    // The jump makes both cue points and the end due in one update. The handler closes at the
    // first, so the rest of that update's reports must be dropped.
    at(60000);
    at(70000);
    EXPECT_THAT(reports, ElementsAre("start", "cue intro_done"));
}

TEST_F(FfmpegVideoBackendTest, AHandlerMayDestroyTheBackendOrPlayFromTheConnectionNotice)
{
    // Takes over from the fixture's status handler and acts on the backend from inside its own
    // update().
    backend->setStatusHandler([this](const VideoNotice& n) {
        reports.push_back(statusName(n.status));
        if (n.status == VideoStatus::Success)
            backend->play(chapterClip());
        // The backend is destroyed while its update() is still running, so update() must not touch
        // its members once the handler returns.
        if (n.status == VideoStatus::Stop)
            backend.reset();
    });
    backend->connect();
    at(0);
    EXPECT_THAT(reports, ElementsAre("success"));
    // The play() made from the success notice queues its "start" for the next update, even though
    // the clock has not moved.
    at(0);
    EXPECT_THAT(reports, ElementsAre("success", "start"));
    // Both cue points and the end fall due in this one update. No at() may follow, since it would
    // go through the pointer that is now null.
    at(2000);
    EXPECT_EQ(backend, nullptr);
    EXPECT_THAT(reports, ElementsAre("success", "start", "cue intro_done", "cue cue_hit", "stop"));
}

} // namespace
