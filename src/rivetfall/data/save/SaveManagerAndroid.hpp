#pragma once
#include <optional>
#include <random>
#include <string>

#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/data/save/SaveWriter.hpp"

namespace rivetfall::data::save {

/// The save manager on a device: the settings in "settings.dat" and the player in "save.dat"
/// with the previous save in "save_bck.dat", both in the storage folder. The files are written
/// by a SaveWriter on its own thread; "save_tmp.dat" holds a new save until it takes its place
/// (see SaveWriter), so a save cut off at any moment leaves the last completed save, or the
/// complete new one beside it. A load never lets a file that does not restore replace one that
/// does: it takes "save.dat", else the newer of the new save and the backup, and sets a
/// "save.dat" that does not restore aside as "save_bad.dat". The player text is scrambled with
/// the engine setting encryptedDataFileKey unless the engine runs in debug mode.
class SaveManagerAndroid : public SaveManager {
public:
    static inline const std::string SETTINGS_FILE_NAME = "settings.dat";
    static inline const std::string SAVE_FILE_NAME = SaveWriter::SAVE_FILE_NAME;
    static inline const std::string BACKUP_FILE_NAME = SaveWriter::BACKUP_FILE_NAME;
    static inline const std::string TMP_FILE_NAME = SaveWriter::TMP_FILE_NAME;
    /// Where a save that does not restore is kept once another file takes its place.
    static inline const std::string BAD_FILE_NAME = "save_bad.dat";
    static inline const std::string PART_SUFFIX = SaveWriter::PART_SUFFIX;

    SaveManagerAndroid(player::GameSettings& settings, std::string storageFolder);
    /// Waits for the writes handed to the writer; their events are not sent.
    ~SaveManagerAndroid() override;

    /// Seeds the pads of the scrambled texts (tests).
    void seedPad(std::mt19937::result_type seed) { _random.seed(seed); }
    /// The writer of the storage folder (tests cut or fail its writes through it).
    SaveWriter& writer() { return _writer; }

protected:
    void doSettingsSave(const platform::runtime::Value& data) override;
    void doSettingsLoad() override;
    void doPlayerDataSave(const platform::runtime::Value& data) override;
    void doPlayerDataLoad() override;
    void deliverFinishedWrites(bool wait) override;

    /// The parsed object of the file, or null when it is missing, short, does not unscramble or
    /// is no JSON. checkForEncryption: the file starts with the form flag (player saves).
    platform::runtime::Value loadFile(const std::string& name, bool checkForEncryption) const;
    std::string encrypt(const std::string& text, const std::string& key);
    std::optional<std::string> decrypt(const std::string& text, const std::string& key) const;

    std::string path(const std::string& name) const;
    bool exists(const std::string& name) const;
    /// Renames with replacement; whether it worked.
    bool moveFile(const std::string& from, const std::string& to);
    bool deleteFile(const std::string& name);

private:
    std::string _folder;
    std::mt19937 _random;
    SaveWriter _writer; ///< last, so that it stops before the rest goes
};

} // namespace rivetfall::data::save
