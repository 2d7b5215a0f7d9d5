/*
 * Brings the game up, loads or creates the player, and keeps the player's lives in step with the
 * clock. init builds the services and ends by pushing the loading screen, either directly or when
 * the version check calls back. loadPlayerSave must come after init, because it listens on the
 * save manager made there; the load's event leads to onPlayerDataLoaded, which sets
 * _playerInfoLoaded. From then on update credits running time to the lives and onAppActivate
 * credits time spent away. dispose takes back the loop registrations and global hooks that refer
 * to the singleton.
 */
#include "rivetfall/core/Rivetfall.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/EpochClock.hpp"
#include "rivetfall/analytics/MissionQuestChain.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/GameSettings.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/StoreAwards.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/social/FacebookManager.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/FeedbackManager.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsDebugLogger.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraInstallEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraSessionBeginEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraSessionEndEvent.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/extensions/adnetwork/AdNetwork.hpp"
#include "tindrel/extensions/attribution/InstallAttribution.hpp"
#include "tindrel/extensions/nativeutils/NativeUtils.hpp"
#include "tindrel/extensions/pushnotification/PushNotification.hpp"
#include "tindrel/purchases/PurchaseManager.hpp"
#include "tindrel/remote/VersionManager.hpp"
#include "tindrel/social/IFacebook.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::core {

using data::TweakableData;
using data::player::GameSettings;
using data::player::ILocalNotifications;
using data::player::PlayerInfo;
using data::player::StoreAwards;
using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using tindrel::core::action::ActionQueue;
using tindrel::utils::Debugger;
using tindrel::utils::Localization;

namespace {
// A function-local static is made on first use, and being a pointer it lets exists() look without
// creating the game.
std::unique_ptr<Rivetfall>& slot()
{
    static std::unique_ptr<Rivetfall> instance;
    return instance;
}

double nowMillis()
{
    return static_cast<double>(platform::runtime::EpochClock::now());
}

void send(std::shared_ptr<tindrel::analytics::IAnalyticEvent> event)
{
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(event);
}
} // namespace

GameNotifications::GameNotifications()
    : _wrapper(std::make_unique<tindrel::extensions::pushnotification::PushNotification>())
{
}

GameNotifications::~GameNotifications() = default;

void GameNotifications::sendLocalNotification(const std::string& message, std::int64_t timeSeconds,
                                              const std::string& title, std::int32_t recurrence, std::int32_t id)
{
    // The list is a history, not the set of pending notifications: a second one with the same id
    // is appended and does not replace the first.
    _sent.push_back({message, timeSeconds, title, recurrence, id});
    Debugger::log(this, "Local notification " + std::to_string(id) + " at " + std::to_string(timeSeconds) + ": " +
                            message);
    _wrapper->sendLocalNotification(message, timeSeconds, title, recurrence, id);
}

void GameNotifications::setIsAppInForeground(bool value)
{
    _inForeground = value;
    _wrapper->setIsAppInForeground(value);
}

// The stamp starts at the present, so an activation with no deactivation before it counts from
// construction and not from the epoch.
Rivetfall::Rivetfall(Token) : _deactivateTimeStamp(nowMillis()) {}

// The global slots are emptied only where they still hold this object's run or player, so one put
// there by other code stays. The notifications pointer is cleared because its target,
// _pushNotification, is destroyed with this object.
Rivetfall::~Rivetfall()
{
    dispose();
    if (_gameInfoHold && data::GameInfo::current() == _gameInfoHold)
        data::GameInfo::setCurrent(nullptr);
    _gameInfoHold.reset();
    if (PlayerInfo::current() == _playerHold.get())
        PlayerInfo::setCurrent(nullptr);
    PlayerInfo::setNotifications(nullptr);
}

Rivetfall& Rivetfall::instance()
{
    if (!slot())
        slot() = std::make_unique<Rivetfall>(Token{});
    return *slot();
}

bool Rivetfall::exists()
{
    return slot() != nullptr;
}

void Rivetfall::destroyInstance()
{
    // reset empties the pointer before it runs the destructor, so during teardown exists() is
    // already false and a call to instance() would make a second game.
    slot().reset();
}

void Rivetfall::init(const SaveManagerFactory& makeSaveManager, bool showLoadingScreen)
{
    Debugger::log(this, INITIALIZED_LOG);
    // The settings come first because the factory takes a reference to them. The members are
    // declared in the same order, so the save manager is destroyed before the settings.
    _gameSettings = std::make_unique<GameSettings>();
    // The save manager joins the loop in its making, ahead of the singleton.
    _saveManager = makeSaveManager(*_gameSettings);
    // Covers a factory whose manager did not join the loop by itself; the check keeps one that did
    // from being added twice.
    if (auto* loop = tindrel::Engine::gameLoop(); loop && !loop->hasUpdateable(*_saveManager))
        loop->addUpdateable(*_saveManager);
    // A purchase or a sale is written at once, not left for the next marked save; dispose
    // takes the hook away before the singleton goes.
    StoreAwards::setSavePlayerData([this] { _saveManager->savePlayerData(); });
    // Mission quests count their steps in the worlds of the store; dispose removes the lookup too.
    analytics::MissionQuestChain::useStoredWorlds();
    // Tells dispose that both hooks are this object's to clear. The save hook captures this and
    // would dangle if it outlived the singleton.
    _installedGameHooks = true;
    social::FacebookManager::instance();
    tindrel::purchases::PurchaseManager::instance();
    tindrel::analytics::AnalyticsManager::instance().addLogger(
        std::make_shared<tindrel::analytics::AnalyticsDebugLogger>());

    // Cleared before the singleton joins the loop, so ticks that arrive before the save is loaded
    // change nothing.
    _playerInfoLoaded = false;
    if (auto* loop = tindrel::Engine::gameLoop()) {
        loop->addUpdateable(*this);
        _registered = true;
    }

    _botEquipmentPusherActionQueue = std::make_shared<ActionQueue>();
    _mapDisplayActionQueue = std::make_shared<ActionQueue>();
    _gameDisplayActionQueue = std::make_shared<ActionQueue>();
    _mapDisplayActionQueue->setAutoPauseWhenEmpty(true);
    _botEquipmentPusherActionQueue->setAutoPauseWhenEmpty(true);
    // The map shares ownership with the members, so a queue found by name is the same object its
    // accessor returns.
    _namedActionQueues = {{MAP_DISPLAY_ACTION_QUEUE, _mapDisplayActionQueue},
                          {GAME_DISPLAY_ACTION_QUEUE, _gameDisplayActionQueue},
                          {BOT_EQUIPMENT_PUSHER_ACTION_QUEUE, _botEquipmentPusherActionQueue}};

    // Gives the counter a way to defer its work: with a game loop the function waits for the next
    // run of the loop, and without one it is called on the spot, so it is not lost.
    _feedbackManager = std::make_unique<ui::FeedbackManager>([this](std::function<void()> f) {
        if (auto* loop = tindrel::Engine::gameLoop())
            loop->queueForNextRunLoop(platform::runtime::Function::keyed(this, "feedback", std::move(f)));
        else
            f();
    });
    _pushNotification = std::make_unique<GameNotifications>();
    PlayerInfo::setNotifications(_pushNotification.get());
    // This says that the services exist, not that the version check has answered or the loading
    // screen is up.
    _initialized = true;

    if (!showLoadingScreen)
        return;
    std::optional<std::string> base;
    if (const auto* properties = tindrel::Engine::properties())
        base = versionCheckBase(properties->gameSettings.get("remoteStorageBaseUrl"), properties->debugMode);
    if (!base) {
        // No remote store: the check's defaults stand without a request.
        Debugger::log(this, "No remote store: the version check keeps its defaults");
        onVersionManagerInitialized();
        return;
    }
    // The singleton owns the check that calls back into it; setVersionManager destroys this one
    // when it puts another in its place.
    _versionManager = std::make_unique<tindrel::remote::VersionManager>(*base, [this] {
        onVersionManagerInitialized();
    });
}

std::optional<std::string> Rivetfall::versionCheckBase(const platform::runtime::Value& setting, bool debugMode)
{
    // A missing setting reads as null, whose text is "null": it must not become a host name.
    if (setting.isNull() || (setting.isString() && setting.asString().empty()))
        return std::nullopt;
    std::string base = setting.toString();
    // For an https setting schemeEnd is 5, so the host must begin at index 8. A setting that ends
    // there, or has a further slash there, names no host.
    const auto schemeEnd = base.find("://");
    std::string scheme = schemeEnd == std::string::npos ? std::string() : base.substr(0, schemeEnd);
    // The comparison is made in lower case, so an upper-case scheme passes too. The unsigned char
    // parameter matters: tolower is undefined for negative values other than EOF.
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool hasHost = schemeEnd != std::string::npos && schemeEnd + 3 < base.size() && base[schemeEnd + 3] != '/';
    // A value that is not a string is refused here, although toString gave it a text to examine.
    if (!setting.isString() || !hasHost || !(scheme == "https" || (debugMode && scheme == "http"))) {
        // The setting's value comes from the settings file, whose values are never logged.
        Debugger::logWarning(Debugger::classCaller<Rivetfall>(),
                             std::string("The remote store setting [remoteStorageBaseUrl] is not an https address") +
                                 (debugMode ? " or an http one" : "") + ": the version check keeps its defaults");
        return std::nullopt;
    }
    // A base with or without the final slash gives the same folder. back() needs a non-empty
    // string, which the host check above ensures.
    if (base.back() != '/')
        base += '/';
    return base + "prod/";
}

void Rivetfall::onVersionManagerInitialized()
{
    auto screen = tindrel::core::LayoutManager::instance().createScreen(LOADING_SCREEN);
    screen->isModal = false;
    // The splash goes on "RIVETFALL_INITIALIZED": it is sent once the real loading screen has
    // taken the proxy's place, so that no empty stage shows between the two.
    tindrel::core::ScreenManager::instance().pushScreen(
        tindrel::core::ScreenManager::SCREEN_LAYER_GAME, screen, [](const tindrel::core::ScreenManager::Screen&) {
            tindrel::events::GlobalEventBus::dispatchEventWith(RivetfallEvents::RIVETFALL_INITIALIZED);
        });
    Debugger::log(this, "Screen pushed: loadingScreen");
}

void Rivetfall::setVersionManager(std::unique_ptr<tindrel::remote::VersionManager> versions)
{
    _versionManager = std::move(versions);
}

std::shared_ptr<ActionQueue> Rivetfall::getActionQueueWithName(const std::string& name) const
{
    // An unknown name gives null, as does any name before init has filled the map.
    const auto found = _namedActionQueues.find(name);
    return found == _namedActionQueues.end() ? nullptr : found->second;
}

std::shared_ptr<data::GameInfo> Rivetfall::gameInfo() const
{
    // Reads the global slot and not _gameInfoHold, so a run that other code made current is seen
    // as well.
    return data::GameInfo::current();
}

void Rivetfall::setGameInfo(std::shared_ptr<data::GameInfo> run)
{
    _gameInfoHold = std::move(run);
    data::GameInfo::setCurrent(_gameInfoHold);
}

void Rivetfall::loadPlayerSave()
{
    // The new record goes to analytics, _playerHold and the global slot before the load begins, so
    // code that runs during the load already finds it.
    auto player = std::make_shared<PlayerInfo>();
    tindrel::analytics::AnalyticsManager::instance().user = player;
    _playerHold = player;
    PlayerInfo::setCurrent(player.get());
    const auto listener = EventListener::member(this, &Rivetfall::onPlayerDataLoaded);
    // The listener is added before the load is asked for, so an event sent during that call is not
    // missed.
    _saveManager->addEventListener(RivetfallEvents::PLAYER_DATA_LOADED, listener);
    _saveManager->loadPlayerData();
}

void Rivetfall::onPlayerDataLoaded(Event& event)
{
    // Taking the listener off makes this handler run once for each load. The removal depends on
    // two listeners built from the same object and method counting as equal.
    _saveManager->removeEventListener(RivetfallEvents::PLAYER_DATA_LOADED,
                                      EventListener::member(this, &Rivetfall::onPlayerDataLoaded));
    // A new player is reported to the tracker as an install inside setUpNewPlayer, a returning one
    // as an update here; the open action follows in both cases.
    if (!event.data().get("playerExists").asBool()) {
        setUpNewPlayer();
    } else {
        Debugger::log(this, "Returning player");
        tindrel::extensions::attribution::InstallAttribution::instance().update();
    }
    tindrel::extensions::attribution::InstallAttribution::instance().trackAction(OPEN_ACTION);
    // Set after a new player has received the starting values. From here on time is credited to
    // the lives and leaving the application sends a session end.
    _playerInfoLoaded = true;
    // Steps that activate here may choose the first screen ("startScreen") before the loading
    // screen reads it.
    auto& tutorials = tutorial::TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    send(std::make_shared<tindrel::analytics::tallyra::TallyraSessionBeginEvent>());
    startAdSession();
    // Sent last, so listeners find the player loaded, the tutorial steps activated and the session
    // begun.
    tindrel::events::GlobalEventBus::dispatchEventWith(RivetfallEvents::PLAYER_DATA_LOADED);
}

void Rivetfall::setUpNewPlayer()
{
    Debugger::log(this, "New player");
    auto& player = *_playerHold;
    player.increaseLife(TweakableData::getIntData("playerStartingLives"), true);
    // The casts drop any fraction, so a tweakable of 250.9 starts the player with 250.
    player.setBotBucks(static_cast<std::int32_t>(TweakableData::getNumberData("playerStartingBotBucks")));
    player.setQbits(static_cast<std::int32_t>(TweakableData::getNumberData("playerStartingQBits")));
    _gameSettings->setMusicVolume(TweakableData::getNumberData("startingMusicVolume"));
    _gameSettings->setSfxVolume(TweakableData::getNumberData("startingSFXVolume"));

    // Rounds to the nearest second, so 1,500 ms becomes 2. The delays below are in seconds too:
    // 86,400 is one day, 604,800 seven days and 2,592,000 thirty days.
    const auto now = static_cast<std::int64_t>(std::llround(nowMillis() / 1000.0));
    const std::string title = Localization::translate(TITLE_KEY);
    const struct {
        const char* key;
        std::int64_t delay;
        std::int32_t id;
    } notifications[] = {{"NOTIFICATION_RETENTION_1DAY", 86400, ILocalNotifications::DAY_1_NOTIFICATION},
                         {"NOTIFICATION_RETENTION_7DAY", 604800, ILocalNotifications::DAY_7_NOTIFICATION},
                         {"NOTIFICATION_RETENTION_30DAY", 2592000, ILocalNotifications::DAY_30_NOTIFICATION}};
    // The texts are translated now, so a later change of language does not alter the strings
    // handed over here.
    for (const auto& n : notifications)
        _pushNotification->sendLocalNotification(Localization::translate(n.key), now + n.delay, title, 0, n.id);
    const auto installer = tindrel::extensions::nativeutils::NativeUtils().getInstallerPackage(APPLICATION_ID);
    send(std::make_shared<tindrel::analytics::tallyra::TallyraInstallEvent>("new", installer));
    // The install is published even when the platform record is missing or names no application.
    if (const auto& platform = tindrel::Engine::socialPlatform()) {
        const auto* record = tindrel::Engine::platformProperties();
        platform->publishInstall(record ? record->socialPlatformAppId.value_or("") : std::string());
    }
    tindrel::extensions::attribution::InstallAttribution::instance().install();
    // Comes after all the starting values are set, so the first save is made from a complete new
    // player.
    _saveManager->savePlayerData();
}

void Rivetfall::startAdSession()
{
    auto& network = tindrel::extensions::adnetwork::AdNetwork::instance();
    const auto* properties = tindrel::Engine::properties();
    // The order of the tests matters: properties must be known to exist before its settings are
    // read, and the settings to be a map before a key is looked up.
    if (!network.isSupported() || !properties || !properties->gameSettings.isMap() ||
        !properties->gameSettings.has(AD_APP_ID_SETTING))
        return;
    network.startSession(properties->gameSettings.get(AD_APP_ID_SETTING).toString(),
                         properties->gameSettings.get(AD_APP_SECRET_SETTING).toString());
}

void Rivetfall::update(double millis)
{
    // Time spent before the player is loaded is dropped, not saved up for later.
    if (!_playerInfoLoaded || !_playerHold)
        return;
    if (_skipNextTick) {
        // The first tick after coming back covers the time away that onAppActivate credited.
        _skipNextTick = false;
        return;
    }
    _playerHold->applyMillisToLives(static_cast<std::int64_t>(millis));
}

void Rivetfall::onAppDeactivate()
{
    if (_pushNotification)
        _pushNotification->setIsAppInForeground(false);
    // Pairs with the begin event, which is sent only once the player is loaded.
    if (_playerInfoLoaded)
        send(std::make_shared<tindrel::analytics::tallyra::TallyraSessionEndEvent>());
    // Asking hasInstance first avoids creating an audio manager just to pause it.
    if (tindrel::core::AudioManager::hasInstance())
        tindrel::core::AudioManager::instance().pauseAllSounds();
    // Taken before the save is written, so the time the write takes counts as time away.
    _deactivateTimeStamp = nowMillis();
    // Marked data is written now: the process may end while in the background.
    if (_saveManager)
        _saveManager->onDeactivate();
}

void Rivetfall::onAppActivate()
{
    if (_pushNotification)
        _pushNotification->setIsAppInForeground(true);
    if (_playerInfoLoaded && _playerHold) {
        send(std::make_shared<tindrel::analytics::tallyra::TallyraSessionBeginEvent>());
        // With a deactivation at 10,000 ms and a return at 70,000 ms, 60,000 ms are credited here.
        // The flag then drops the next tick, which would otherwise count the same minute again.
        _playerHold->applyMillisToLives(static_cast<std::int64_t>(nowMillis() - _deactivateTimeStamp));
        _skipNextTick = true;
    }
    if (tindrel::core::AudioManager::hasInstance())
        tindrel::core::AudioManager::instance().resumeAllSounds();
}

void Rivetfall::dispose()
{
    // The hooks are global, so an instance that never ran init must not clear what another
    // installed. Both flags are reset afterwards, which makes the destructor's call harmless after
    // an explicit dispose.
    if (_installedGameHooks) {
        StoreAwards::setSavePlayerData(nullptr);
        analytics::MissionQuestChain::setWorldMissionCount(nullptr);
    }
    _installedGameHooks = false;
    if (_registered)
        if (auto* loop = tindrel::Engine::gameLoop()) {
            // The loop was given references to both objects, so both must leave it before they are
            // destroyed. The loop is looked up afresh because it may already be gone.
            loop->removeUpdateable(*this);
            if (_saveManager)
                loop->removeUpdateable(*_saveManager);
        }
    _registered = false;
}

} // namespace rivetfall::core
