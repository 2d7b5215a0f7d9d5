#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/player/ILocalNotifications.hpp"
#include "tindrel/core/IUpdateable.hpp"

namespace tindrel::core::action {
class ActionQueue;
}
namespace tindrel::remote {
class VersionManager;
}
namespace rivetfall::data {
class GameInfo;
}
namespace rivetfall::data::player {
class GameSettings;
class PlayerInfo;
} // namespace rivetfall::data::player
namespace rivetfall::data::save {
class SaveManager;
}
namespace tindrel::extensions::pushnotification {
class PushNotification;
}

namespace rivetfall::ui {
class FeedbackManager;
}

namespace rivetfall::core {

/// The game's local notifications: each one the game schedules is kept in `sent`, written to
/// the debug log and handed to the engine's notification wrapper, which schedules it where the
/// device has the extension and does nothing elsewhere.
class GameNotifications : public data::player::ILocalNotifications {
  public:
    struct Sent {
        std::string message;
        std::int64_t timeSeconds = 0;
        std::string title;
        std::int32_t recurrence = 0;
        std::int32_t id = 0;
    };
    GameNotifications();
    ~GameNotifications() override;
    void sendLocalNotification(const std::string& message, std::int64_t timeSeconds, const std::string& title,
                               std::int32_t recurrence, std::int32_t id) override;
    void setIsAppInForeground(bool value);
    bool isAppInForeground() const { return _inForeground; }
    const std::vector<Sent>& sent() const { return _sent; }
    tindrel::extensions::pushnotification::PushNotification& wrapper() const { return *_wrapper; }

  private:
    std::unique_ptr<tindrel::extensions::pushnotification::PushNotification> _wrapper;
    std::vector<Sent> _sent;
    bool _inForeground = true;
};

/// The game singleton: the save manager, the audio settings, the player record, the mission
/// run, the three named action queues, the battle feedback counter, the push wrapper and the
/// start-up version check. It ticks the lives timer once the player's save is loaded, and
/// hands the player's time away to the lives once when the application comes back.
class Rivetfall : public tindrel::core::IUpdateable {
    struct Token {};

  public:
    static inline const std::string INITIALIZED_LOG = "Rivetfall initialized.";
    static inline const std::string MAP_DISPLAY_ACTION_QUEUE = "mapDisplayActionQueue";
    static inline const std::string GAME_DISPLAY_ACTION_QUEUE = "gameDisplayActionQueue";
    static inline const std::string BOT_EQUIPMENT_PUSHER_ACTION_QUEUE = "botEquipmentPusherActionQueue";
    static inline const std::string LOADING_SCREEN = "loadingScreen";
    static inline const std::string TITLE_KEY = "NOTIFICATION_APP NAME";
    /// The id under which the installer of the application is asked for.
    static inline const std::string APPLICATION_ID = "air.com.quorvane.Rivetfall";
    /// The action reported to the install-attribution tracker at every start.
    static inline const std::string OPEN_ACTION = "open";
    static inline const std::string AD_APP_ID_SETTING = "chartBoostAppId";
    static inline const std::string AD_APP_SECRET_SETTING = "chartBoostAppSecret";

    /// Makes the save manager for the audio settings.
    using SaveManagerFactory = std::function<std::unique_ptr<data::save::SaveManager>(data::player::GameSettings&)>;

    explicit Rivetfall(Token);
    ~Rivetfall() override;
    Rivetfall(const Rivetfall&) = delete;
    Rivetfall& operator=(const Rivetfall&) = delete;

    static Rivetfall& instance();
    /// Whether the singleton has been made (the root asks before `init` has run).
    static bool exists();
    /// Forgets the singleton; the next instance() is a fresh one. For tests and the end of a run.
    static void destroyInstance();

    /// Creates the services (the save manager, the audio settings, the social and purchase
    /// managers, the analytics debug logger, the queues, the feedback counter and the push
    /// wrapper), has the store's awards saved at once through the save manager until dispose,
    /// and starts the version check; when it answers, pushes the
    /// loading screen on the game layer and announces "RIVETFALL_INITIALIZED". Without the
    /// usable setting "remoteStorageBaseUrl" the check's defaults stand and the screen comes at once;
    /// `showLoadingScreen` false stops after the services (no check, no screen).
    void init(const SaveManagerFactory& makeSaveManager, bool showLoadingScreen = true);
    /// The folder the version check asks ("prod/" under the setting "remoteStorageBaseUrl"), or
    /// none. None without a store (the setting missing, null or empty); none, with a warning, for
    /// a setting that is not an https address. Plain http is taken in debug mode only, for
    /// loopback stores.
    static std::optional<std::string> versionCheckBase(const platform::runtime::Value& setting, bool debugMode);
    bool initialized() const { return _initialized; }

    data::player::PlayerInfo* playerInfo() const { return _playerHold.get(); }
    data::player::GameSettings& gameSettings() const { return *_gameSettings; }
    data::save::SaveManager& saveManager() const { return *_saveManager; }
    bool hasSaveManager() const { return _saveManager != nullptr; }
    /// Null until `init` has made it, and for good without a remote store.
    tindrel::remote::VersionManager* versionManager() const { return _versionManager.get(); }
    /// Puts a version check that has already answered in place of the start-up one.
    void setVersionManager(std::unique_ptr<tindrel::remote::VersionManager> versions);
    tindrel::core::action::ActionQueue& mapDisplayActionQueue() const { return *_mapDisplayActionQueue; }
    tindrel::core::action::ActionQueue& gameDisplayActionQueue() const { return *_gameDisplayActionQueue; }
    tindrel::core::action::ActionQueue& botEquipmentPusherActionQueue() const { return *_botEquipmentPusherActionQueue; }
    std::shared_ptr<tindrel::core::action::ActionQueue> getActionQueueWithName(const std::string& name) const;
    ui::FeedbackManager& feedbackManager() const { return *_feedbackManager; }
    GameNotifications& pushNotification() const { return *_pushNotification; }
    bool playerInfoLoaded() const { return _playerInfoLoaded; }
    /// The mission being played, or null: what GameInfo::current() holds, which the rewards and
    /// conditions read.
    std::shared_ptr<data::GameInfo> gameInfo() const;
    /// Makes `run` (or none) the mission being played. The singleton keeps it alive until another
    /// replaces it; when the singleton goes it lets the run go and empties the slot if the slot
    /// still holds it.
    void setGameInfo(std::shared_ptr<data::GameInfo> run);

    /// Makes a fresh player record and loads the save; "PLAYER_DATA_LOADED" goes out on the bus
    /// once the new or returning player is set up.
    void loadPlayerSave();
    void onAppActivate();
    void onAppDeactivate();
    void update(double millis) override;
    /// Leaves the game loop and takes the store's save hook away; the destructor calls it.
    void dispose();

  private:
    void onVersionManagerInitialized();
    void onPlayerDataLoaded(platform::display::Event& event);
    void setUpNewPlayer();
    /// The advertising network's session, when the network is supported and the game
    /// settings name its application.
    void startAdSession();

    double _deactivateTimeStamp = 0;
    std::shared_ptr<data::player::PlayerInfo> _playerHold;
    /// The run set through setGameInfo. It refers to one of the player's mission records, so it
    /// is let go before the player.
    std::shared_ptr<data::GameInfo> _gameInfoHold;
    std::unique_ptr<data::player::GameSettings> _gameSettings;
    std::unique_ptr<data::save::SaveManager> _saveManager;
    bool _playerInfoLoaded = false;
    std::shared_ptr<tindrel::core::action::ActionQueue> _botEquipmentPusherActionQueue;
    std::shared_ptr<tindrel::core::action::ActionQueue> _mapDisplayActionQueue;
    std::shared_ptr<tindrel::core::action::ActionQueue> _gameDisplayActionQueue;
    std::map<std::string, std::shared_ptr<tindrel::core::action::ActionQueue>> _namedActionQueues;
    std::unique_ptr<ui::FeedbackManager> _feedbackManager;
    std::unique_ptr<GameNotifications> _pushNotification;
    std::unique_ptr<tindrel::remote::VersionManager> _versionManager;
    bool _initialized = false;
    bool _skipNextTick = false;
    bool _registered = false;
    /// Whether init installed the store's save hook and the quests' world lookup, which dispose removes.
    bool _installedGameHooks = false;
};

} // namespace rivetfall::core
