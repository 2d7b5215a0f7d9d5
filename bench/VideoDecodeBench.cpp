// Video decoding with the FFmpeg backend at 1280 x 720, in pictures per second: a clip of moving
// test pictures (H.264, 25 a second, 4 seconds) that the benchmark makes with the ffmpeg command
// in the build tree, played on a manual clock as fast as the decoder goes.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/video/FfmpegVideoBackend.hpp"

using platform::runtime::ManualClock;
using platform::runtime::video::FfmpegVideoBackend;

namespace {

constexpr int kPicturesPerSecond = 25;
constexpr int kPictures = 100;

/// The clip's path, made on first use; empty when ffmpeg failed.
const std::string& clip()
{
    static const std::string path = [] {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(RIVETFALL_BENCH_OUTPUT_DIR);
        fs::create_directories(folder);
        const fs::path target = folder / "testsrc2-1280x720-25fps-4s.mkv";
        if (fs::exists(target))
            return target.string();
        const fs::path part = folder / "testsrc2-1280x720-25fps-4s.part.mkv";
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                    "'testsrc2=s=1280x720:r=25:d=4' -c:v libx264 -pix_fmt yuv420p '" +
                                    part.string() + "'";
        if (std::system(command.c_str()) != 0 || !fs::exists(part))
            return std::string();
        fs::rename(part, target);
        return target.string();
    }();
    return path;
}

/// One update per picture: every picture is decoded and converted to RGBA.
void BM_VideoDecodeAndConvert720p(benchmark::State& state)
{
    if (clip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    ManualClock clock;
    FfmpegVideoBackend backend(clock);
    std::int64_t pictures = 0;
    for (auto _ : state) {
        clock.set(0);
        backend.play(clip());
        std::uint64_t serial = backend.frameSerial();
        while (!backend.ended()) {
            backend.update();
            if (backend.frameSerial() != serial) {
                serial = backend.frameSerial();
                ++pictures;
            }
            clock.advance(1000 / kPicturesPerSecond);
        }
    }
    state.counters["pictures_per_second"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoDecodeAndConvert720p)->Unit(benchmark::kMillisecond);

/// One update for the whole clip: every picture is decoded, only the last one converted.
void BM_VideoDecodeOnly720p(benchmark::State& state)
{
    if (clip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    ManualClock clock;
    FfmpegVideoBackend backend(clock);
    for (auto _ : state) {
        clock.set(0);
        backend.play(clip());
        clock.set(60000);
        backend.update();
        benchmark::DoNotOptimize(backend.currentFrame());
    }
    state.counters["pictures_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPictures, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoDecodeOnly720p)->Unit(benchmark::kMillisecond);

} // namespace
