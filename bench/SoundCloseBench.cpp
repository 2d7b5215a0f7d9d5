// How long closing the SDL2_mixer sound output takes on SDL's dummy audio driver once a sound
// has played, which is what a run that played sounds waits for at exit. Each pass opens the
// output, plays a one-second sound for 10 ms of real time and closes it; only the close is
// timed. SDL's audio thread sleeps a buffer's time per pass and two more before it ends, and
// the close waits for it.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/runtime/sound/SdlMixerSoundBackend.hpp"

using platform::runtime::sound::SdlMixerSoundBackend;

namespace {

/// One second of a mono 16-bit square wave at 22050 Hz.
std::filesystem::path writeTone()
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("rivetfall-sound-close-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".wav");
    constexpr std::uint32_t samples = 22050;
    std::vector<std::int16_t> data(samples);
    for (std::uint32_t i = 0; i < samples; ++i)
        data[i] = (i / 50) % 2 ? 8000 : -8000;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    out.write(reinterpret_cast<const char*>(data.data()), samples * 2);
    return path;
}

void BM_CloseAfterPlaying(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto tone = writeTone();
    for (auto _ : state) {
        auto backend = std::make_unique<SdlMixerSoundBackend>();
        backend->play(backend->loadSound(tone.string()), 0, 1, 0, {});
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto start = std::chrono::steady_clock::now();
        backend.reset();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove(tone);
}
BENCHMARK(BM_CloseAfterPlaying)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
