#pragma once
#include <cstdint>
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/IUpdateable.hpp"

namespace rivetfall::data::player {
class GameSettings;
}

namespace rivetfall::data::save {

/// Keeps the player record (PlayerInfo::current()) and the audio settings on the device: saves
/// at once or marks them, and, ticked by the game loop, writes marked data at most once per
/// second of wall-clock time. This class stores nothing: its four storage operations load
/// nothing and only report saves as done; SaveManagerAndroid writes the device files. Its
/// events are dispatched on the manager itself before the call that caused them returns.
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

    /// The once-a-second check on the wall clock (EpochClock); the argument is not used.
    void update(double millis) override;
    /// Whether the settings were written.
    bool saveSettings();
    void loadSettings();
    /// Whether the player record was written.
    bool savePlayerData();
    void loadPlayerData();

    /// Writes whatever is marked now, without waiting for the check: the game calls these when
    /// the application goes to the background and when it ends.
    void onDeactivate() { flush(); }
    void onExit() { flush(); }
    void flush();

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

private:
    /// Whether the envelope's player record was restored.
    bool restorePlayer(const platform::runtime::Value& envelope);

    player::GameSettings& _settings;
    double _timestamp = -1;
    bool _isPlayerDataDirty = false;
    bool _isSettingsDirty = false;
    std::int64_t _lastSaveCheckTime = 0;
    bool _hasLastSaveCheckTime = false;
    bool _lastWriteSucceeded = false;
    bool _registered = false;
};

} // namespace rivetfall::data::save
