#include "rivetfall/data/save/SaveManagerAndroid.hpp"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "rivetfall/data/save/SaveFile.hpp"
#include "rivetfall/data/save/ScrambledSaveText.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::data::save {

using platform::runtime::SizeLimit;
using platform::runtime::Value;
using tindrel::utils::Debugger;

namespace {

/// ASCII JSON: every other character is written as a \u escape, so each character of the text
/// is one byte and always fits the scrambled form.
std::string jsonText(const Value& data)
{
    return data.toJson().dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

// The largest save the writer makes, its long layout's flag, length and text, is one the limit takes.
static_assert(SizeLimit::SAVE_FILE.maxBytes >= 1 + 4 + SaveFile::MAX_LONG_LENGTH);

std::optional<std::string> readWholeFile(const std::string& path)
{
    try {
        return platform::runtime::LocalFile::read(path, SizeLimit::SAVE_FILE);
    } catch (const platform::runtime::LocalFile::Unreadable&) {
        return std::nullopt;
    }
}

/// The log line that names the file a load takes and when it was saved.
std::string loadedFrom(const std::string& name, const Value& envelope)
{
    const Value timestamp = envelope.get("timestamp");
    return "Loading the player from [" + name + "], saved at " +
           (timestamp.isNumber() ? std::to_string(timestamp.toInt()) : std::string("an unknown time"));
}

/// The moment a save envelope was made; saves without one count as the oldest.
double savedAt(const Value& envelope)
{
    const Value timestamp = envelope.get("timestamp");
    return timestamp.isNumber() ? timestamp.toNumber() : -std::numeric_limits<double>::infinity();
}

} // namespace

SaveManagerAndroid::SaveManagerAndroid(player::GameSettings& settings, std::string storageFolder)
    : SaveManager(settings), _folder(std::move(storageFolder)), _random(std::random_device{}()), _writer(_folder)
{
}

// The writer, destroyed first, finishes what it was handed before the folder name goes.
SaveManagerAndroid::~SaveManagerAndroid() = default;

std::string SaveManagerAndroid::path(const std::string& name) const
{
    return (std::filesystem::path(_folder) / name).string();
}

bool SaveManagerAndroid::exists(const std::string& name) const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path(name), ec);
}

bool SaveManagerAndroid::moveFile(const std::string& from, const std::string& to)
{
    if (std::rename(path(from).c_str(), path(to).c_str()) != 0)
        return false;
    SaveWriter::syncFolder(_folder);
    return true;
}

bool SaveManagerAndroid::deleteFile(const std::string& name)
{
    if (std::remove(path(name).c_str()) != 0)
        return false;
    SaveWriter::syncFolder(_folder);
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
        return Value::parse(*text, SizeLimit::SAVE_FILE);
    } catch (const platform::runtime::Error&) {
        return Value();
    }
}

void SaveManagerAndroid::doSettingsSave(const Value& data)
{
    auto bytes = SaveFile::encodeSettings(jsonText(data));
    if (!bytes) {
        doneSettingsSave(false);
        return;
    }
    _writer.writeFile(SETTINGS_FILE_NAME, std::move(*bytes));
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
    auto bytes = SaveFile::encodeSave(scrambled, text);
    if (!bytes) {
        donePlayerDataSave(false);
        return;
    }
    _writer.writePlayerSave(std::move(*bytes));
}

void SaveManagerAndroid::deliverFinishedWrites(bool wait)
{
    if (wait)
        _writer.waitIdle();
    for (const SaveWriter::Finished& finished : _writer.takeFinished()) {
        if (finished.name == SAVE_FILE_NAME)
            donePlayerDataSave(finished.written);
        else
            doneSettingsSave(finished.written);
    }
}

void SaveManagerAndroid::doPlayerDataLoad()
{
    // Half-written files of single-file writes go; they never replaced anything.
    for (const std::string& name : {SAVE_FILE_NAME, BACKUP_FILE_NAME, TMP_FILE_NAME})
        if (exists(name + PART_SUFFIX))
            deleteFile(name + PART_SUFFIX);

    const Value save = loadFile(SAVE_FILE_NAME, true);
    const SaveCheck saveCheck = checkPlayerSave(save);
    if (saveCheck != SaveCheck::Broken) {
        // save.dat is the last completed save; a temporary file beside it is a write that
        // never took its place.
        if (exists(TMP_FILE_NAME))
            deleteFile(TMP_FILE_NAME);
        if (saveCheck == SaveCheck::Restorable)
            Debugger::log(this, loadedFrom(SAVE_FILE_NAME, save));
        donePlayerDataLoad(save);
        return;
    }
    if (exists(SAVE_FILE_NAME)) {
        Debugger::logWarning(this, "The save does not restore and is kept as [" + BAD_FILE_NAME + "].");
        moveFile(SAVE_FILE_NAME, BAD_FILE_NAME);
    }

    // Without save.dat the last completed save is the backup, or the new save beside it whose
    // renames were cut off; an older way of saving left a copy of an older backup there, so
    // the newer of the two wins.
    const Value fresh = exists(TMP_FILE_NAME) ? loadFile(TMP_FILE_NAME, true) : Value();
    const bool freshRestores = !fresh.isNull() && checkPlayerSave(fresh) == SaveCheck::Restorable;
    const Value backup = loadFile(BACKUP_FILE_NAME, true);
    const bool backupRestores = !backup.isNull() && checkPlayerSave(backup) == SaveCheck::Restorable;
    Value data;
    if (freshRestores && (!backupRestores || savedAt(fresh) >= savedAt(backup))) {
        Debugger::log(this, loadedFrom(TMP_FILE_NAME, fresh));
        moveFile(TMP_FILE_NAME, SAVE_FILE_NAME);
        data = fresh;
    } else if (backupRestores) {
        Debugger::log(this, loadedFrom(BACKUP_FILE_NAME, backup));
        moveFile(BACKUP_FILE_NAME, SAVE_FILE_NAME);
        data = backup;
    }
    if (exists(TMP_FILE_NAME))
        deleteFile(TMP_FILE_NAME);
    donePlayerDataLoad(data);
}

} // namespace rivetfall::data::save
