// Decoding the game's sound archive (sounds/game_audio.zip of the built content) into the
// SDL2_mixer output on SDL's dummy audio driver: all its MP3s one at a time on the main thread,
// as a load without decoding ahead does, against all of them together on up to four threads.
// Wall time of each pass in milliseconds, median over --runs N passes (default 9), and how many
// sounds came out with other samples than one at a time gave (0 expected); it asserts nothing.
// usage: sound_decode_bench [--runs N] [--content DIR]
#include <SDL2/SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/sound/SdlMixerSoundBackend.hpp"
#include "tindrel/core/ZipAsset.hpp"

using platform::runtime::sound::SdlMixerSoundBackend;

namespace {

double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 9;
    std::string content = RIVETFALL_CONTENT_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        if (flag == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--content")
            content = argv[i + 1];
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::ifstream in(content + "/sounds/game_audio.zip", std::ios::binary);
    const std::string archiveBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (archiveBytes.empty()) {
        std::fprintf(stderr, "no sounds/game_audio.zip under %s\n", content.c_str());
        return 1;
    }
    const tindrel::core::ZipAsset archive(archiveBytes);
    std::vector<SdlMixerSoundBackend::BytesFile> files;
    for (const auto& file : archive.files())
        if (file.name.ends_with(".mp3"))
            files.push_back({&file.content, file.name});

    SDL_Init(0);
    std::vector<double> alone;
    std::vector<double> together;
    std::size_t differing = 0;
    for (int run = 0; run < runs; ++run) {
        std::vector<std::string> expected;
        {
            SdlMixerSoundBackend backend;
            const auto start = std::chrono::steady_clock::now();
            std::vector<platform::runtime::sound::SoundId> ids;
            for (const auto& file : files)
                ids.push_back(backend.loadSoundFromBytes(*file.bytes, file.name));
            alone.push_back(millisSince(start));
            for (const auto id : ids)
                expected.emplace_back(backend.samples(id));
        }
        {
            SdlMixerSoundBackend backend;
            const auto start = std::chrono::steady_clock::now();
            const auto loads = backend.loadSoundsFromBytes(files, 4);
            together.push_back(millisSince(start));
            for (std::size_t i = 0; i < loads.size(); ++i)
                differing += backend.samples(loads[i].id) != expected[i];
        }
    }
    SDL_Quit();
    std::printf("sound-decode files %zu runs %d one_at_a_time_p50_ms %.1f together_4_threads_p50_ms %.1f ratio %.2f "
                "differing_sounds %zu\n",
                files.size(), runs, median(alone), median(together), median(alone) / median(together), differing);
    return 0;
}
