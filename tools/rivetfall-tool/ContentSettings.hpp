#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"

namespace tools {

/// The data-file key of a settings file, or none when the file gives none (or, when not
/// required, does not exist). Throws the line to print when the file is unreadable (a folder,
/// larger than a settings file may be) or malformed; the key itself is never printed.
inline std::optional<std::string> settingsKey(const std::filesystem::path& path, bool required)
{
    using platform::runtime::LocalFile;
    using platform::runtime::SizeLimit;
    std::error_code ec;
    if (!required && !std::filesystem::exists(path, ec))
        return std::nullopt;
    std::string text;
    try {
        text = LocalFile::read(path, SizeLimit::SETTINGS_FILE);
    } catch (const LocalFile::Unreadable& e) {
        throw platform::runtime::Error("cannot read the settings file " + path.string() + ": " + e.reason());
    }
    platform::runtime::Value settings;
    try {
        settings = platform::runtime::Value::parse(text, SizeLimit::SETTINGS_FILE);
    } catch (const platform::runtime::Error&) {
        throw platform::runtime::Error("the settings file " + path.string() + " is not valid JSON");
    }
    const platform::runtime::Value key = settings.get("encryptedDataFileKey");
    if (key.isString() && !key.asString().empty())
        return key.asString();
    return std::nullopt;
}

/// The engine settings a command needs to read a content folder as the game does: the data-file
/// key (encrypted data files, compressed before encryption), installed for its lifetime.
class ContentProperties {
public:
    explicit ContentProperties(std::optional<std::string> key) : _stage(1, 1), _properties(false, &_stage)
    {
        _properties.encryptedDataFileKey = std::move(key);
        _properties.encryptedDataFilesCompressed = true;
        tindrel::Engine::setProperties(&_properties);
    }
    /// The key of the settings file given, which must then exist, or else of DIR/settings.json,
    /// the file the build writes beside the built content: the key the game reads the folder with.
    static std::optional<std::string> keyOf(const std::string& contentDir,
                                            const std::optional<std::string>& settingsFile = std::nullopt)
    {
        if (settingsFile)
            return settingsKey(*settingsFile, true);
        return settingsKey(std::filesystem::path(contentDir) / "settings.json", false);
    }
    ~ContentProperties() { tindrel::Engine::setProperties(nullptr); }
    ContentProperties(const ContentProperties&) = delete;
    ContentProperties& operator=(const ContentProperties&) = delete;

private:
    platform::runtime::NativeStage _stage;
    tindrel::TindrelProperties _properties;
};

} // namespace tools
