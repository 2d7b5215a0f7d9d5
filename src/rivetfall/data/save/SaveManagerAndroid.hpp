#pragma once
#include <optional>
#include <random>
#include <string>

#include "rivetfall/data/save/SaveManager.hpp"

namespace rivetfall::data::save {

/// The save manager on a device: the settings in "settings.dat" and the player in "save.dat"
/// with the previous save in "save_bck.dat", both in the storage folder. "save_tmp.dat" holds a
/// copy of the backup while a save runs; finding it at start-up means a save was cut off, and
/// the pair is put back as it was before that save. Every file is written whole to a
/// temporary file, flushed to disk and renamed over the old one, and every rename is flushed,
/// so a crash at any moment leaves the old or the new file. The player text is scrambled with
/// the engine setting encryptedDataFileKey unless the engine runs in debug mode.
class SaveManagerAndroid : public SaveManager {
public:
    static inline const std::string SETTINGS_FILE_NAME = "settings.dat";
    static inline const std::string SAVE_FILE_NAME = "save.dat";
    static inline const std::string BACKUP_FILE_NAME = "save_bck.dat";
    static inline const std::string TMP_FILE_NAME = "save_tmp.dat";
    /// The suffix of a file being written before it is renamed into place.
    static inline const std::string PART_SUFFIX = ".part";

    SaveManagerAndroid(player::GameSettings& settings, std::string storageFolder);

    /// Seeds the pads of the scrambled texts (tests).
    void seedPad(std::mt19937::result_type seed) { _random.seed(seed); }

protected:
    void doSettingsSave(const platform::runtime::Value& data) override;
    void doSettingsLoad() override;
    void doPlayerDataSave(const platform::runtime::Value& data) override;
    void doPlayerDataLoad() override;

    /// The parsed object of the file, or null when it is missing, short, does not unscramble or
    /// is no JSON. checkForEncryption: the file starts with the form flag (player saves).
    platform::runtime::Value loadFile(const std::string& name, bool checkForEncryption) const;
    std::string encrypt(const std::string& text, const std::string& key);
    std::optional<std::string> decrypt(const std::string& text, const std::string& key) const;

    /// Writes the bytes to name.part, flushes it and renames it to name; whether it worked.
    /// Nothing of name changes on failure.
    virtual bool writeFile(const std::string& name, const std::string& bytes);

    std::string path(const std::string& name) const;
    bool exists(const std::string& name) const;
    /// Renames with replacement and flushes the folder; whether it worked.
    bool moveFile(const std::string& from, const std::string& to);
    bool copyFile(const std::string& from, const std::string& to);
    bool deleteFile(const std::string& name);

private:
    /// The whole player write after the text is made; whether save.dat holds it.
    bool writePlayerSave(const std::string& bytes);
    void syncFolder() const;

    std::string _folder;
    std::mt19937 _random;
};

} // namespace rivetfall::data::save
