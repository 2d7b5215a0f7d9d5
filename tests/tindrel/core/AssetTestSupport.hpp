/*
 * The fixture points global services at objects it owns. Its constructor sets the engine
 * properties, the bulk loader's content folder, the audio manager and the debugger's sink, and its
 * destructor undoes them, so a test body starts with all of them in place. The free functions
 * build file contents as strings, which a test saves with write() or packs with writeZip() before
 * it starts a load. loadAndWait() then starts the load and pumps the network loop until the
 * completion callback has run.
 */
#pragma once
// What the asset manager's tests share: engine settings for a 1x content scale, a content folder
// of their own that the bulk loader reads, a silent sound output, captured log lines, and files
// made on the spot (PNG images, atlas and font descriptions, zip archives).
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/runtime/BulkLoader.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "support/FakeSoundBackend.hpp"
#include "support/NetworkLoop.hpp"
#include "support/TempFolder.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace assettest {

inline std::string pngBytes(int width, int height, std::uint32_t argb)
{
    const auto bytes = platform::display::PngCodec::encode(platform::display::BitmapData(width, height, argb));
    return {bytes.begin(), bytes.end()};
}

/// An atlas description of square sprites in one row, each `side` pixels.
inline std::string atlasXml(const std::string& imagePath, const std::vector<std::string>& sprites, int side = 4)
{
    // The path and the names go in unescaped, so they must not contain quotes, ampersands or angle
    // brackets.
    std::string xml = "<TextureAtlas imagePath=\"" + imagePath + "\">";
    // Sprite i starts at x = i * side. With the default side of 4, three sprites sit at 0, 4 and
    // 8, so the image needs a width of at least 12.
    for (std::size_t i = 0; i < sprites.size(); ++i)
        xml += "<SubTexture name=\"" + sprites[i] + "\" x=\"" + std::to_string(static_cast<int>(i) * side) +
               "\" y=\"0\" width=\"" + std::to_string(side) + "\" height=\"" + std::to_string(side) + "\"/>";
    return xml + "</TextureAtlas>";
}

// The font has a single glyph, character 65 ("A"), taken from the 4x4 square at the page's top
// left corner.
inline std::string fontXml(const std::string& face, const std::string& pageFile)
{
    return "<font><info face=\"" + face + "\" size=\"8\"/><common lineHeight=\"8\" base=\"6\"/><pages><page id=\"0\" file=\"" +
           pageFile +
           "\"/></pages><chars count=\"1\"><char id=\"65\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" xoffset=\"0\" "
           "yoffset=\"0\" xadvance=\"5\" page=\"0\"/></chars></font>";
}

/// Writes a zip archive holding the files in the given order.
inline void writeZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& files)
{
    // zip_open creates the archive but not its parent folders.
    std::filesystem::create_directories(path.parent_path());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The ASSERT macros return from this function only, which is why it returns void; a caller
    // carries on after a failure here.
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : files) {
        // The final 0 leaves the buffer with the caller. libzip reads it as late as zip_close, so
        // the strings in files must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
    }
    // The archive reaches the disk here, so a write error shows up in this result and not in the
    // calls above.
    ASSERT_EQ(zip_close(archive), 0);
}

class AssetManagerFixture : public testing::Test {
protected:
    using AssetManager = tindrel::core::AssetManager;

    AssetManagerFixture()
    {
        properties.addContentScale(1, 800, "shared");
        properties.reloadTexturesAfterContextLost = true;
        properties.handleLostContext = false;
        // The engine gets the address of a member, so the destructor has to withdraw it before the
        // fixture goes away.
        tindrel::Engine::setProperties(&properties);
        platform::runtime::BulkLoader::setContentFolder(folder / "content");
        tindrel::core::AudioManager::Setup setup;
        setup.backend = sounds;
        tindrel::core::AudioManager::createInstance(std::move(setup));
        tindrel::utils::Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~AssetManagerFixture() override
    {
        // The asset manager goes first, while the properties, the sound backend and the content
        // folder it was used with are still set.
        if (AssetManager::hasInstance())
            AssetManager::instance().dispose();
        tindrel::data::StaticDataManager::dispose();
        tindrel::ui::widget::TextField::disposeStaticData();
        tindrel::core::AudioManager::destroyInstance();
        tindrel::utils::Debugger::setSink(nullptr);
        platform::runtime::BulkLoader::setContentFolder({});
        tindrel::Engine::setProperties(nullptr);
    }

    static AssetManager& assets() { return AssetManager::instance(); }

    void write(const std::string& relative, const std::string& content) const
    {
        // Paths are relative to the same "content" folder the constructor gave the bulk loader.
        testing_support::TempFolder::write(folder / ("content/" + relative), content);
    }

    /// Loads the bundle and pumps until its completion ran; false when it never did.
    bool loadAndWait(tindrel::core::AssetBundle bundle)
    {
        bool done = false;
        assets().load(this, std::move(bundle), [&] { done = true; });
        // The time limit turns a load that never completes into a false result instead of a
        // hanging test.
        return loop.pumpUntil([&] { return done; }, std::chrono::seconds(5));
    }

    bool logged(const std::string& line) const { return std::ranges::find(lines, line) != lines.end(); }
    std::size_t countLogged(const std::string& line) const { return std::ranges::count(lines, line); }

    testing_support::TempFolder folder;
    testing_support::NetworkLoop loop;
    // Must be declared before properties, whose initializer takes its address.
    platform::runtime::NativeStage nativeStage{1280, 800};
    tindrel::TindrelProperties properties{true, &nativeStage};
    std::shared_ptr<support::FakeSoundBackend> sounds = std::make_shared<support::FakeSoundBackend>();
    std::vector<std::string> lines;
};

} // namespace assettest
