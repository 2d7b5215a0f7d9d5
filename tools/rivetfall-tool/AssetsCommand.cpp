#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "ContentSettings.hpp"
#include "platform/runtime/BulkLoader.hpp"
#include "platform/runtime/MainThreadQueue.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/UrlLoader.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/utils/Debugger.hpp"

// rivetfall-tool assets load DIR FILE... [--settings FILE]
// Loads the named files of the content folder DIR through the asset manager, headless (textures
// without pixels, a silent sound output), as one bundle, and prints what the registries then
// hold: textures with their sizes, atlases with their sprite names, bitmap fonts, sounds,
// particle configs, and the static-data records of the ".json" files (one per member of each
// file's root; encrypted ones read with the data-file key of DIR/settings.json or of the
// settings file given, as the game reads them). Warnings and errors of the conversion go to
// standard error. Exit status 1 when a file could not be fetched.

int runAssetsCommand(const AssetsOptions& options)
{
    namespace fs = std::filesystem;
    using tindrel::core::AssetBundle;
    using tindrel::core::AssetManager;
    using tindrel::data::StaticData;
    using tindrel::data::StaticDataClass;
    using tindrel::utils::Debugger;

    const fs::path folder = options.dir;
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "rivetfall-tool assets: no content folder %s\n", folder.c_str());
        return 1;
    }
    std::optional<std::string> key;
    try {
        key = tools::ContentProperties::keyOf(folder.string(), options.settingsFile);
    } catch (const platform::runtime::Error& e) {
        std::fprintf(stderr, "rivetfall-tool assets: %s\n", e.what());
        return 1;
    }
    Debugger::verbosity = Debugger::VERBOSITY_WARNING;
    platform::runtime::UrlSession session;
    platform::runtime::MainThreadQueue queue;
    platform::runtime::UrlSession::setCurrent(&session);
    platform::runtime::MainThreadQueue::setCurrent(&queue);
    platform::runtime::BulkLoader::setContentFolder(folder);
    platform::runtime::NativeStage stage(1280, 800);
    tindrel::TindrelProperties properties(true, &stage);
    properties.addContentScale(1, 800, "shared");
    // Encrypted data files read with the content's key, as the game reads them.
    properties.encryptedDataFileKey = key;
    properties.encryptedDataFilesCompressed = true;
    tindrel::Engine::setProperties(&properties);
    tindrel::core::AudioManager::createInstance({});

    const StaticDataClass records = StaticDataClass::of<StaticData>();
    AssetBundle bundle;
    for (const std::string& file : options.files) {
        if (file.ends_with(".json"))
            bundle.push(tindrel::data::StaticDataLocation{
                file, tindrel::data::parser::StaticDataJSONParser::parserClass(), {{"", records}}});
        else
            bundle.push(file);
    }
    AssetManager& assets = AssetManager::instance();
    assets.initialize();
    bool done = false;
    int status = 0;
    assets.load(
        &assets, std::move(bundle), [&done] { done = true; }, {},
        [&status](const std::vector<const platform::runtime::BulkItem*>& failed) {
            status = 1;
            for (const auto* item : failed)
                std::fprintf(stderr, "failed: %s: %s\n", item->url.c_str(), item->errorText.c_str());
        });
    while (!done) {
        session.pump(10);
        queue.drain();
        if (session.activeTransfers() == 0)
            queue.waitForWork(10);
    }

    std::printf("textures: %zu\n", assets.textures().size());
    for (const auto& [name, texture] : assets.textures())
        std::printf("  %s  %gx%g\n", name.c_str(), texture->width(), texture->height());
    std::printf("atlases: %zu\n", assets.atlases().size());
    for (const auto& [name, atlas] : assets.atlases()) {
        std::printf("  %s:", name.c_str());
        for (const std::string& sprite : atlas->getNames())
            std::printf(" %s", sprite.c_str());
        std::printf("\n");
    }
    std::printf("fonts: %zu\n", assets.bitmapFontFaces().size());
    for (const std::string& face : assets.bitmapFontFaces())
        std::printf("  %s\n", face.c_str());
    std::printf("sounds: %zu\n", assets.sounds().size());
    for (const auto& [name, sound] : assets.sounds())
        std::printf("  %s\n", name.c_str());
    std::printf("particle configs: %zu\n", assets.particleSystems().size());
    for (const auto& [name, config] : assets.particleSystems())
        std::printf("  %s\n", name.c_str());
    const auto* bucket = tindrel::data::StaticDataManager::instance().getAll(records);
    std::printf("static data: %zu\n", bucket ? bucket->size() : 0);
    if (bucket)
        for (const auto& record : *bucket)
            std::printf("  %s\n", record->key().c_str());
    std::printf("waiting descriptions: %zu\n", assets.queuedXml());

    assets.dispose();
    tindrel::data::StaticDataManager::dispose();
    tindrel::core::AudioManager::destroyInstance();
    tindrel::Engine::setProperties(nullptr);
    platform::runtime::UrlSession::setCurrent(nullptr);
    platform::runtime::MainThreadQueue::setCurrent(nullptr);
    return status;
}
