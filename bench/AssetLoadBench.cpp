// Loading and converting a bundle of 50 PNG textures and 5 atlases (image and description) from
// a content folder through the asset manager, headless (textures without pixels): the time of
// one bundle and textures per second, decoding included. Prints figures; it asserts nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/runtime/BulkLoader.hpp"
#include "platform/runtime/MainThreadQueue.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/UrlLoader.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/utils/Debugger.hpp"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Generates its own content on disk, then loads the same bundle ten times through the shared asset
// manager and averages the time. The helpers here write files and encode striped images; main
// collects their relative paths into the bundle. Session, queue, content folder and engine
// properties are installed globally before the first load and taken down after the last. During a
// load, main serves the session and the queue in turn until the completion callback sets a flag.
void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Paints a base colour taken from the seed, then bands 4 pixels high at every eighth row in a
// second colour, so the encoder gets more than a flat fill. The multiplication wraps in 32 bits
// and the OR forces full alpha, so both colours are opaque whatever the seed. The encoded bytes
// come back in a string because writeFile takes one.
std::string png(int side, std::uint32_t seed)
{
    platform::display::BitmapData bitmap(side, side, 0xFF000000 | seed);
    for (int y = 0; y < side; y += 8)
        bitmap.fillRect(0, y, side, 4, 0xFF000000 | (seed * 2654435761u));
    const auto bytes = platform::display::PngCodec::encode(bitmap);
    return {bytes.begin(), bytes.end()};
}

} // namespace

int main()
{
    constexpr int TEXTURES = 50;
    constexpr int ATLASES = 5;
    constexpr int TEXTURE_SIDE = 128;
    constexpr int ATLAS_SIDE = 512;
    constexpr int SPRITES_PER_ROW = 8;
    constexpr int RUNS = 10;
    const fs::path folder = fs::temp_directory_path() / ("rivetfall-asset-load-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);

    // Paths are kept relative to the folder: the files are written under it, and it later becomes
    // the content folder against which the loader is given these names.
    std::vector<std::string> paths;
    for (int i = 0; i < TEXTURES; ++i) {
        paths.push_back("textures/shared/tile_" + std::to_string(i) + ".png");
        writeFile(folder / paths.back(), png(TEXTURE_SIDE, 0x102030u + static_cast<std::uint32_t>(i)));
    }
    const int spriteSide = ATLAS_SIDE / SPRITES_PER_ROW;
    for (int a = 0; a < ATLASES; ++a) {
        const std::string name = "textures/shared/sheet_" + std::to_string(a);
        std::string xml = "<TextureAtlas imagePath=\"sheet_" + std::to_string(a) + ".png\">";
        // Sprites fill the sheet row by row in cells of 512 / 8 = 64 pixels. Sprite 10 gets x = 10
        // % 8 * 64 = 128 and y = 10 / 8 * 64 = 64; the 64 sprites cover the sheet exactly.
        for (int s = 0; s < SPRITES_PER_ROW * SPRITES_PER_ROW; ++s)
            xml += "<SubTexture name=\"sprite_" + std::to_string(s) + "\" x=\"" + std::to_string(s % SPRITES_PER_ROW * spriteSide) +
                   "\" y=\"" + std::to_string(s / SPRITES_PER_ROW * spriteSide) + "\" width=\"" + std::to_string(spriteSide) +
                   "\" height=\"" + std::to_string(spriteSide) + "\"/>";
        writeFile(folder / (name + ".xml"), xml + "</TextureAtlas>");
        writeFile(folder / (name + ".png"), png(ATLAS_SIDE, 0x405060u + static_cast<std::uint32_t>(a)));
        // The description and its image are separate bundle entries, so the bundle holds 50 + 5 *
        // 2 = 60 paths.
        paths.push_back(name + ".xml");
        paths.push_back(name + ".png");
    }

    tindrel::utils::Debugger::enabled = false;
    platform::runtime::UrlSession session;
    platform::runtime::MainThreadQueue queue;
    platform::runtime::UrlSession::setCurrent(&session);
    platform::runtime::MainThreadQueue::setCurrent(&queue);
    platform::runtime::BulkLoader::setContentFolder(folder);
    platform::runtime::NativeStage stage(1280, 800);
    tindrel::TindrelProperties properties(true, &stage);
    properties.addContentScale(1, 800, "shared");
    properties.reloadTexturesAfterContextLost = true;
    tindrel::Engine::setProperties(&properties);

    double seconds = 0;
    for (int run = 0; run < RUNS; ++run) {
        auto& assets = tindrel::core::AssetManager::instance();
        assets.initialize();
        bool done = false;
        const auto start = Clock::now();
        assets.load(&assets, tindrel::core::AssetBundle(paths), [&] { done = true; });
        // Both the session and the queue are served on each pass, and the zero passed to pump
        // keeps the loop polling, so little idle waiting enters the measured time.
        while (!done) {
            session.pump(0);
            queue.drain();
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // The expected texture count is 50, not 55: an atlas image shows up as part of its atlas
        // and not among the plain textures.
        if (assets.textures().size() != TEXTURES || assets.atlases().size() != ATLASES) {
            std::printf("the bundle did not load: %zu textures, %zu atlases\n", assets.textures().size(),
                        assets.atlases().size());
            return 1;
        }
        // Drops the loaded bundle outside the timed span, so the next run starts with initialize
        // and loads everything again.
        assets.dispose();
    }
    const double perBundle = seconds / RUNS;
    std::printf("bundle of %d PNG textures (%dx%d) and %d atlases (%dx%d, %d sprites each), %d runs\n", TEXTURES,
                TEXTURE_SIDE, TEXTURE_SIDE, ATLASES, ATLAS_SIDE, ATLAS_SIDE, SPRITES_PER_ROW * SPRITES_PER_ROW, RUNS);
    std::printf("load and convert: %.2f ms per bundle\n", perBundle * 1000);
    // Here the five atlas images do count: at 100 ms per bundle, 55 / 0.1 gives 550 textures per
    // second.
    std::printf("textures per second: %.0f (atlas images counted)\n", (TEXTURES + ATLASES) / perBundle);

    // The globals point at locals of main, so they are cleared while those objects still exist.
    tindrel::Engine::setProperties(nullptr);
    platform::runtime::BulkLoader::setContentFolder({});
    platform::runtime::UrlSession::setCurrent(nullptr);
    platform::runtime::MainThreadQueue::setCurrent(nullptr);
    fs::remove_all(folder);
    return 0;
}
