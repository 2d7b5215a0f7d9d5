#include "rivetfall/data/save/SaveManagerAndroid.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/save/SaveFile.hpp"
#include "rivetfall/data/save/ScrambledSaveText.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::data::save {

using platform::runtime::Value;
using tindrel::utils::Debugger;

namespace {

/// ASCII JSON: every other character is written as a \u escape, so each character of the text
/// is one byte and always fits the scrambled form.
std::string jsonText(const Value& data)
{
    return data.toJson().dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

SaveManagerAndroid::SaveManagerAndroid(player::GameSettings& settings, std::string storageFolder)
    : SaveManager(settings), _folder(std::move(storageFolder)), _random(std::random_device{}())
{
}

std::string SaveManagerAndroid::path(const std::string& name) const
{
    return (std::filesystem::path(_folder) / name).string();
}

bool SaveManagerAndroid::exists(const std::string& name) const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path(name), ec);
}

void SaveManagerAndroid::syncFolder() const
{
    const int fd = ::open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool SaveManagerAndroid::writeFile(const std::string& name, const std::string& bytes)
{
    const std::string part = path(name + PART_SUFFIX);
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(part.c_str(), path(name).c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    syncFolder();
    return true;
}

bool SaveManagerAndroid::moveFile(const std::string& from, const std::string& to)
{
    if (std::rename(path(from).c_str(), path(to).c_str()) != 0)
        return false;
    syncFolder();
    return true;
}

bool SaveManagerAndroid::copyFile(const std::string& from, const std::string& to)
{
    const auto bytes = readWholeFile(path(from));
    return bytes && writeFile(to, *bytes);
}

bool SaveManagerAndroid::deleteFile(const std::string& name)
{
    if (std::remove(path(name).c_str()) != 0)
        return false;
    syncFolder();
    return true;
}

std::string SaveManagerAndroid::encrypt(const std::string& text, const std::string& key)
{
    return ScrambledSaveText::encrypt(text, key, _random);
}

std::optional<std::string> SaveManagerAndroid::decrypt(const std::string& text, const std::string& key) const
{
    return ScrambledSaveText::decrypt(text, key);
}

Value SaveManagerAndroid::loadFile(const std::string& name, bool checkForEncryption) const
{
    if (!exists(name))
        return Value();
    const auto bytes = readWholeFile(path(name));
    if (!bytes)
        return Value();
    std::optional<std::string> text;
    if (checkForEncryption) {
        auto contents = SaveFile::decodeSave(*bytes);
        if (!contents)
            return Value();
        if (contents->scrambled) {
            const tindrel::TindrelProperties* properties = tindrel::Engine::properties();
            if (!properties || !properties->encryptedDataFileKey)
                return Value();
            text = decrypt(contents->text, *properties->encryptedDataFileKey);
        } else {
            text = std::move(contents->text);
        }
    } else {
        text = SaveFile::decodeSettings(*bytes);
    }
    if (!text)
        return Value();
    try {
        return Value::parse(*text);
    } catch (const platform::runtime::Error&) {
        return Value();
    }
}

void SaveManagerAndroid::doSettingsSave(const Value& data)
{
    const auto bytes = SaveFile::encodeSettings(jsonText(data));
    doneSettingsSave(bytes && writeFile(SETTINGS_FILE_NAME, *bytes));
}

void SaveManagerAndroid::doSettingsLoad()
{
    if (exists(SETTINGS_FILE_NAME + PART_SUFFIX))
        deleteFile(SETTINGS_FILE_NAME + PART_SUFFIX);
    doneSettingsLoad(loadFile(SETTINGS_FILE_NAME, false));
}

void SaveManagerAndroid::doPlayerDataSave(const Value& data)
{
    std::string text = jsonText(data);
    bool scrambled = false;
    const tindrel::TindrelProperties* properties = tindrel::Engine::properties();
    if (!properties || !properties->debugMode) {
        if (properties && properties->encryptedDataFileKey) {
            text = encrypt(text, *properties->encryptedDataFileKey);
            scrambled = true;
        } else {
            Debugger::logWarning(this, "No data-file key is set: the player is saved as plain text.");
        }
    }
    const auto bytes = SaveFile::encodeSave(scrambled, text);
    donePlayerDataSave(bytes && writePlayerSave(*bytes));
}

bool SaveManagerAndroid::writePlayerSave(const std::string& bytes)
{
    if (exists(BACKUP_FILE_NAME) && !copyFile(BACKUP_FILE_NAME, TMP_FILE_NAME))
        return false;
    const bool movedSave = exists(SAVE_FILE_NAME);
    if (movedSave && !moveFile(SAVE_FILE_NAME, BACKUP_FILE_NAME)) {
        deleteFile(TMP_FILE_NAME);
        return false;
    }
    if (!writeFile(SAVE_FILE_NAME, bytes)) {
        // Put the pair back as it was before this save.
        if (movedSave) {
            moveFile(BACKUP_FILE_NAME, SAVE_FILE_NAME);
            if (exists(TMP_FILE_NAME))
                moveFile(TMP_FILE_NAME, BACKUP_FILE_NAME);
        }
        if (exists(TMP_FILE_NAME))
            deleteFile(TMP_FILE_NAME);
        return false;
    }
    if (exists(TMP_FILE_NAME))
        deleteFile(TMP_FILE_NAME);
    return true;
}

void SaveManagerAndroid::doPlayerDataLoad()
{
    if (exists(TMP_FILE_NAME)) {
        // A save was cut off: the backup's copy in the temporary file is the older save.
        if (exists(BACKUP_FILE_NAME)) {
            moveFile(BACKUP_FILE_NAME, SAVE_FILE_NAME);
            moveFile(TMP_FILE_NAME, BACKUP_FILE_NAME);
        } else {
            copyFile(TMP_FILE_NAME, BACKUP_FILE_NAME);
            moveFile(TMP_FILE_NAME, SAVE_FILE_NAME);
        }
    }
    for (const std::string& name : {SAVE_FILE_NAME, BACKUP_FILE_NAME, TMP_FILE_NAME})
        if (exists(name + PART_SUFFIX))
            deleteFile(name + PART_SUFFIX);

    Value data = loadFile(SAVE_FILE_NAME, true);
    if (data.isNull()) {
        data = loadFile(BACKUP_FILE_NAME, true);
        if (!data.isNull())
            moveFile(BACKUP_FILE_NAME, SAVE_FILE_NAME);
    }
    donePlayerDataLoad(data);
}

} // namespace rivetfall::data::save
