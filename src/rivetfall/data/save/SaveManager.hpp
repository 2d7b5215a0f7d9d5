#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/IUpdateable.hpp"

namespace rivetfall::data::player {
class GameSettings;
class PlayerInfo;
} // namespace rivetfall::data::player

namespace rivetfall::data::save {

/// Keeps the player record (PlayerInfo::current()) and the audio settings on the device: saves
/// at once or marks them, and, ticked by the game loop, writes marked data at most once per
/// second of the loop's own time (a wall clock set back does not hold saves up). This class
/// stores nothing: its four storage operations load nothing and only report saves as done;
/// SaveManagerAndroid writes the device files. Its events are dispatched on the manager itself,
/// on the main thread: a load's before the load returns, a save's once the storage reports the
/// write finished (at once here, on a later tick or in finishWrites() for the device files).
/// The settings are not owned and must outlive the manager.
class SaveManager : public platform::display::EventDispatcher, public tindrel::core::IUpdateable {
public:
    static constexpr int SECONDS_PER_SAVE_CHECK = 1;
    static constexpr int SAVE_FORMAT_VERSION_1 = 1;
    static constexpr int SAVE_FORMAT_VERSION_2 = 2;
    static constexpr int CURRENT_SAVE_FORMAT = SAVE_FORMAT_VERSION_2;
    /// Sent instead of the saved events when a write fails; the data stays marked.
    static inline const std::string PLAYER_DATA_SAVE_FAILED = "PLAYER_DATA_SAVE_FAILED";
    static inline const std::string SETTINGS_DATA_SAVE_FAILED = "SETTINGS_DATA_SAVE_FAILED";

    /// Registers the manager with the running game loop (Engine::gameLoop()), when there is one,
    /// until it is destroyed.
    explicit SaveManager(player::GameSettings& settings);
    ~SaveManager() override;
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    /// When true, both saves refuse to write and the marks stay.
    bool blockSaving = false;

    void flagSettingsForSave();
    void flagPlayerDataForSave();
    bool isPlayerDataDirty() const { return _isPlayerDataDirty; }
    bool isSettingsDirty() const { return _isSettingsDirty; }
    /// The "timestamp" of the loaded save, or NaN when no save was loaded.
    double lastSessionTimestamp() const;

    /// Delivers the writes the storage has finished, then the once-a-second check on the
    /// elapsed milliseconds the game loop hands over.
    void update(double millis) override;
    /// Whether the settings were written or handed to the storage; false when blocked or
    /// when the write has already failed.
    bool saveSettings();
    void loadSettings();
    /// Whether the player record was written or handed to the storage; false when blocked,
    /// when there is no record or when the write has already failed.
    bool savePlayerData();
    void loadPlayerData();

    /// Writes whatever is marked now, without waiting for the check, and waits for the
    /// storage: the game calls these when the application goes to the background and when it
    /// ends.
    void onDeactivate() { flush(); }
    void onExit() { flush(); }
    void flush();
    /// Waits until the storage has finished every write handed to it and delivers the
    /// outcomes (the saved or failed events).
    void finishWrites() { deliverFinishedWrites(true); }

    /// What a stored player envelope holds for a load.
    enum class SaveCheck {
        Restorable,  ///< a save of the current format that restores into a whole record
        OtherFormat, ///< readable, of another format version: counts as no save
        Broken,      ///< none, or a save of the current format that does not restore
    };

protected:
    /// Stores the settings envelope; must end with doneSettingsSave.
    virtual void doSettingsSave(const platform::runtime::Value& data);
    void doneSettingsSave(bool written = true);
    /// Fetches the stored settings envelope; must end with doneSettingsLoad (null: none).
    virtual void doSettingsLoad();
    void doneSettingsLoad(const platform::runtime::Value& data);
    /// Stores the player envelope; must end with donePlayerDataSave.
    virtual void doPlayerDataSave(const platform::runtime::Value& data);
    void donePlayerDataSave(bool written = true);
    /// Fetches the stored player envelope; must end with donePlayerDataLoad (null: none).
    virtual void doPlayerDataLoad();
    void donePlayerDataLoad(const platform::runtime::Value& data);
    /// Hands the outcomes of finished writes to doneSettingsSave and donePlayerDataSave;
    /// with wait, first waits for every write handed over. Storage that writes at once has
    /// nothing to deliver.
    virtual void deliverFinishedWrites(bool /*wait*/) {}

    /// Whether the envelope would restore, tried on a record of its own, so that the
    /// storage can fall back to another file. Changes nothing of the game.
    SaveCheck checkPlayerSave(const platform::runtime::Value& envelope);

private:
    enum class WriteOutcome { Pending, Written, Failed };

    /// A saved player read into a record of its own, with the tutorial progress it holds.
    struct ReadPlayer {
        platform::runtime::Value envelope;
        std::unique_ptr<player::PlayerInfo> player; ///< null when the save does not restore
        platform::runtime::Value tutorialProgress;
    };

    /// Reads the envelope's player without touching the game's record or tutorial progress;
    /// the read that checkPlayerSave kept for this envelope is taken instead of reading again.
    ReadPlayer readPlayer(const platform::runtime::Value& envelope);
    /// Whether the envelope's player record was restored. The record is read into a fresh
    /// one and takes the current record's place only when it is whole; on failure the
    /// current record and the tutorial progress stay as they were.
    bool restorePlayer(const platform::runtime::Value& envelope);

    player::GameSettings& _settings;
    double _timestamp = -1;
    bool _isPlayerDataDirty = false;
    bool _isSettingsDirty = false;
    /// Loop time since the last check or the last player save.
    double _millisSinceCheck = 0;
    WriteOutcome _lastWrite = WriteOutcome::Pending;
    bool _registered = false;
    /// The last envelope checkPlayerSave found, and what it read.
    ReadPlayer _checked;
};

} // namespace rivetfall::data::save
