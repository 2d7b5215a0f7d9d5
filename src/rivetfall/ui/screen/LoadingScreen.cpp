/*
 * Takes the game from the intro clip to its first usable screen through a chain of asynchronous
 * stages. Each stage starts the next from its completion handler: cache, data files, world files,
 * settings, player save, layouts, then fonts and layout preloading side by side. The order
 * matters, as later stages read records the earlier ones put in the static-data store. A failed
 * bundle is noted in _failedStage by its error handler, and the completion handler then offers a
 * retry instead of going on. At the end the first screen is pushed over this one, which pops
 * itself once covered.
 */
#include "rivetfall/ui/screen/LoadingScreen.hpp"


#include "platform/display/Framework.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/BulkLoader.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "rivetfall/data/StoreItem.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/tutorial/SequenceData.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/tutorial/TutorialStepData.hpp"
#include "rivetfall/ui/LoadErrorDialog.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/Tindrel.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"
#include "tindrel/core/AssetBundle.hpp"
#include "tindrel/core/AssetCacheManager.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/data/FontData.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/data/ParticleData.hpp"
#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/StaticDataLocation.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/data/pool/PoolData.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/remote/VersionManager.hpp"
#include "tindrel/ui/native/NativeChoiceDialog.hpp"
#include "tindrel/ui/transition/TransitionBase.hpp"
#include "tindrel/ui/native/NativeProgressBar.hpp"
#include "tindrel/ui/widget/IVideoPlayer.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen {

using platform::display::Event;
using platform::display::EventListener;
using rivetfall::core::Rivetfall;
using rivetfall::events::RivetfallEvents;
using tindrel::core::AssetBundle;
using tindrel::core::AssetManager;
using tindrel::core::LayoutManager;
using tindrel::core::ScreenManager;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataLocation;
using tindrel::utils::Debugger;

namespace {

StaticDataLocation json(const std::string& path, const std::string& attribute, StaticDataClass type)
{
    return StaticDataLocation{path, tindrel::data::parser::StaticDataJSONParser::parserClass(), {{attribute, type}}};
}

// Names a failed item by its url, by its id when the url is empty, and by "?" for a null entry, so
// the list keeps one name per failure.
std::vector<std::string> names(const std::vector<const platform::runtime::BulkItem*>& failed)
{
    std::vector<std::string> out;
    for (const auto* item : failed)
        out.push_back(item ? (item->url.empty() ? item->id : item->url) : std::string("?"));
    return out;
}

const std::vector<std::string> FIXED_LAYOUT_FILES = {
    "layouts/screen/gameScreen.json",         "layouts/screen/homeScreen.json",
    "layouts/screen/botLabScreen.json",       "layouts/screen/missionSummaryScreen.json",
    "layouts/screen/settingsScreen.json",     "layouts/screen/pauseScreen.json",
    "layouts/screen/storeScreen.json",        "layouts/screen/genericDialogs.json",
    "layouts/screen/needMoreDialog.json",     "layouts/screen/widgets.json",
    "layouts/screen/botSelectionScreen.json", "layouts/screen/worldMapScreen.json",
    "layouts/screen/battleEffects.json",      "layouts/screen/playerInfoWidget.json",
    "layouts/screen/botLabStoreInfoScreen.json",
    "layouts/worlds/base_world_layout.json",  "layouts/worlds/base_world_paths.json",
    "layouts/worlds/base_world_nodes.json",
};
const std::string SCREEN_LAYOUT_FOLDER = "layouts/screen/";
const std::string INFO_GRAPHICS_ATLAS = "textures/shared/info_graphics_sheet.atf";
const std::string INFO_GRAPHICS_DESCRIPTION = "textures/shared/info_graphics_sheet.xml";

// The source tells the two update dialogs apart in analytics: "required" for the forced one,
// "optional" for the one that can be skipped.
void sendUpdateAction(const std::string& source)
{
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
        std::make_shared<tindrel::analytics::tallyra::TallyraActionEvent>("appUpdate", source));
}

} // namespace

LoadingScreen::LoadingScreen() = default;

LoadingScreen::~LoadingScreen()
{
    // The intro timer's function holds a bare pointer to this screen, so it must not outlive it,
    // even when dispose() was not called.
    stopTimer();
}

// Builds the list from its arguments alone, apart from the fixed names. With an active tutorial
// and the start screen "introScreen" it adds "layouts/screen/introScreen.json" and then the
// tutorial screen's file; without a tutorial the start screen is ignored. The atlas and its
// description are added in both cases.
std::vector<std::string> LoadingScreen::layoutFiles(const std::vector<std::string>& worldLayoutFiles,
                                                    bool tutorialActive, const std::string& startScreen)
{
    auto files = FIXED_LAYOUT_FILES;
    files.insert(files.end(), worldLayoutFiles.begin(), worldLayoutFiles.end());
    if (tutorialActive) {
        if (!startScreen.empty())
            files.push_back(SCREEN_LAYOUT_FOLDER + startScreen + ".json");
        files.push_back(SCREEN_LAYOUT_FOLDER + TUTORIAL_SCREEN + ".json");
    }
    files.push_back(INFO_GRAPHICS_ATLAS);
    files.push_back(INFO_GRAPHICS_DESCRIPTION);
    return files;
}

// These are layout names for LayoutManager, not paths. A tutorial's start screen is added so that
// it too is parsed before loadFirstScreen() creates it.
std::vector<std::string> LoadingScreen::preloadedLayouts(const std::string& startScreen)
{
    std::vector<std::string> layouts = {"gameScreen",     "homeScreen",           "botLabScreen",
                                        "botSelectionScreen", "missionSummaryScreen", "blankScreen",
                                        "worldMapScreen", "regionMapBase",        "dialogBackground"};
    if (!startScreen.empty())
        layouts.push_back(startScreen);
    return layouts;
}

std::string LoadingScreen::tutorialStartScreen()
{
    auto& tutorials = tutorial::TutorialManager::instance();
    // A start screen named while no tutorial is active has had no layout file loaded: it is
    // neither preloaded nor shown.
    return tutorials.isTutorialActive() ? tutorials.overrideText(tutorial::TutorialManager::START_SCREEN) : "";
}

// Maps a load's own progress onto the part of the bar that belongs to its stage. If a stage's
// bounds were 0.2 and 0.6, a fraction of 0.5 would give 0.2 + 0.5 * 0.4 = 0.4. Stages below 1
// count as 1 and those above 5 give a full bar, which keeps the index between 0 and 5; the result
// is held between 0 and 1.
double LoadingScreen::barValue(int stage, double fraction)
{
    if (stage < 1)
        stage = 1;
    if (stage > 5)
        return 1;
    const double lower = LOADING_CHUNK_SIZES[static_cast<std::size_t>(stage - 1)];
    const double upper = LOADING_CHUNK_SIZES[static_cast<std::size_t>(stage)];
    const double value = lower + fraction * (upper - lower);
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}

// LAYOUT_LOAD_ERROR is the start of the text and the bracket added at the end closes it: the names
// "a" and "b" give that start followed by "a, b]".
std::string LoadingScreen::layoutLoadError(const std::vector<std::string>& failed)
{
    std::string text = LAYOUT_LOAD_ERROR;
    for (std::size_t i = 0; i < failed.size(); ++i)
        text += (i ? ", " : "") + failed[i];
    return text + "]";
}

std::string LoadingScreen::firstMenuScreen(bool hasActiveRobot)
{
    return hasActiveRobot ? "homeScreen" : "botSelectionScreen";
}

void LoadingScreen::setupFromLayout(const Value& itemDescriptor)
{
    // The timeout is in seconds. A missing or non-numeric value becomes 0, and init() then sets no
    // timer, so only the clip's end or its error starts the loading.
    const auto timeout = itemDescriptor.get("timeout");
    _timeout = timeout.isNumber() ? timeout.asNumber() : 0;
    ScreenBase::setupFromLayout(itemDescriptor);
}

void LoadingScreen::init()
{
    ScreenBase::init();
    _introVideoObject = getLayoutItem("introVideo");
    _introVideo = std::dynamic_pointer_cast<tindrel::ui::widget::IVideoPlayer>(_introVideoObject);
    // Both pointers refer to one object, seen as a player and as a display object. They are kept
    // either both set or both null, so later code may test one and use the other.
    if (!_introVideo)
        _introVideoObject.reset();
    _progressBar = std::dynamic_pointer_cast<tindrel::ui::native::NativeProgressBar>(getLayoutItem("progressBar"));
    if (!_progressBar)
        Debugger::logWarning(this, "The loading screen has no progress bar");
    if (_introVideo) {
        _introVideo->setOnComplete([this](tindrel::ui::widget::IVideoPlayer&) { onIntroComplete(); });
        auto* app = platform::runtime::Application::current();
        // The timer counts milliseconds, so a timeout of 2.5 becomes 2500. It bounds the wait for
        // a clip that neither ends nor reports an error.
        if (_timeout > 0 && app)
            _introTimer = app->timers().setTimeout(static_cast<std::int64_t>(_timeout * 1000),
                                                   platform::runtime::Function::keyed(this, "introTimeout",
                                                                                      [this] { onVideoTimeOut(); }));
    }
}

void LoadingScreen::onStartIn(platform::display::DisplayObjectContainer& parent)
{
    // The listeners are added before play(), so a start or error reported during that call is not
    // missed. Without a clip the loading begins at once, before the base class has handled the
    // start of the screen's entry.
    if (_introVideo) {
        _introVideoObject->addEventListener(tindrel::events::Events::VIDEO_STARTED,
                                            EventListener::member(this, &LoadingScreen::onVideoStarted));
        _introVideoObject->addEventListener(tindrel::events::Events::VIDEO_ERROR,
                                            EventListener::member(this, &LoadingScreen::onVideoError));
        _introVideo->play();
    } else {
        onIntroComplete();
    }
    ScreenBase::onStartIn(parent);
}

void LoadingScreen::stopTimer()
{
    if (_introTimer)
        if (auto* app = platform::runtime::Application::current())
            app->timers().clear(_introTimer);
    // Zero stands for "no timer", which makes a second call harmless: completion, dispose() and
    // the destructor may each get here.
    _introTimer = 0;
}

void LoadingScreen::onVideoStarted(Event&)
{
    if (_introVideo)
        _introVideo->resize();
}

void LoadingScreen::onVideoError(Event&)
{
    Debugger::log(this, "The intro video could not play");
    // The timer is left running here. Should it fire later, its own call of cacheAssets() returns
    // at once because _loadStarted is set.
    cacheAssets();
}

void LoadingScreen::onVideoTimeOut()
{
    // The timer has just fired, so its id is dropped first; stopTimer() would otherwise try to
    // clear a timer that is already spent.
    _introTimer = 0;
    if (_introVideo)
        _introVideo->stop(false);
    cacheAssets();
}

void LoadingScreen::onIntroComplete()
{
    stopTimer();
    cacheAssets();
}

void LoadingScreen::showProgressBar()
{
    if (!_progressBar)
        return;
    placeProgressBar();
    // The intro clip, drawn on the same overlay, was put there after the bar: the bar comes
    // above it, over the clip's last picture.
    _progressBar->bringToFront();
    _progressBar->setVisible(true);
    Debugger::log(this, "Progress bar at " + std::to_string(static_cast<int>(_progressBar->x())) + ", " +
                            std::to_string(static_cast<int>(_progressBar->y())));
}

void LoadingScreen::placeProgressBar()
{
    if (!_progressBar)
        return;
    const auto bounds = ScreenManager::instance().bounds();
    // Centres the bar and puts its top 50 units above the lower edge: on a stage 768 high, y is
    // 718. onResize() calls this again, as the position depends on the current bounds.
    _progressBar->setX((bounds.width - PROGRESS_BAR_WIDTH) / 2);
    _progressBar->setY(bounds.height - 50);
}

void LoadingScreen::onResize(Event& event)
{
    ScreenBase::onResize(event);
    if (_introVideo)
        _introVideo->resize();
    placeProgressBar();
}

void LoadingScreen::advanceTo(int stage)
{
    _currentLoadingChunk = stage;
    Debugger::log(this, "Loading stage " + std::to_string(stage));
}

// The fraction belongs to the load now running, not to the whole start. Stage 2 covers both the
// data files and the world files, so the bar goes through that stage's range once for each of
// them.
void LoadingScreen::onLoadProgress(double fraction)
{
    if (_progressBar)
        _progressBar->setProgress(barValue(_currentLoadingChunk, fraction));
}

void LoadingScreen::cacheAssets()
{
    // The clip's end, its error and its timeout all lead here, and more than one of them can
    // happen. The flag lets the first through, so the chain of stages runs once.
    if (_loadStarted)
        return;
    _loadStarted = true;
    Debugger::log(this, "Loading stage 1");
    showProgressBar();
    const auto* versions = Rivetfall::exists() ? Rivetfall::instance().versionManager() : nullptr;
    auto& cache = AssetManager::instance().cacheManager();
    if (versions && !versions->answered()) {
        // The store did not answer: its files are as good as they were, so the cache stays.
        Debugger::log(this, "No answer from the remote store: the asset cache is kept");
        loadAssets();
        return;
    }
    // With no version manager, or with base data that is up to date, the cache is emptied and
    // loading follows directly. Otherwise the listed cache items are updated first, and
    // loadAssets() waits for that.
    if (!versions || versions->isBaseDataUpToDate()) {
        cache.clearCache();
        loadAssets();
        return;
    }
    // Success and failure both go on to loadAssets(): a failed cache update does not keep the
    // player from starting.
    cache.updateCacheItems(
        versions->getCacheItemInfos(), [this] { loadAssets(); }, [this](auto&&...) { loadAssets(); },
        [this](double fraction) { onLoadProgress(fraction); });
}

void LoadingScreen::loadAssets()
{
    advanceTo(2);
    // The sound archive is requested without callbacks, so its progress and errors do not touch
    // the bar or the stages. A retry enters at loadDataFiles() and does not request it again.
    if (!_audioStarted) {
        // Nothing waits for the sounds.
        _audioStarted = true;
        AssetManager::instance().load(this, AssetBundle("sounds/game_audio.zip"));
    }
    loadDataFiles();
}

void LoadingScreen::loadDataFiles()
{
    using namespace rivetfall::data;
    using tindrel::data::StaticData;
    // Each entry pairs a file with the record class its contents are parsed into. Later stages
    // look records up by that class, so a class changed here must be changed in those lookups too.
    AssetBundle bundle(json("data/en-us.json", "", StaticDataClass::of<tindrel::data::LocalizationData>()),
                       json("data/robotNames.json", "", StaticDataClass::of<RobotNames>()),
                       json("data/tweakables.json", "", StaticDataClass::of<TweakableData>()),
                       json("data/robots.json", "robots", StaticDataClass::of<RobotData>()),
                       json("data/agents.json", "", StaticDataClass::of<AgentData>()),
                       json("data/agentPools.json", "", StaticDataClass::of<tindrel::data::pool::PoolData>()),
                       json("data/fontData.json", "", StaticDataClass::of<tindrel::data::FontData>()),
                       json("data/storeItems.json", "kelvoStore", StaticDataClass::of<StoreItem>()),
                       json("data/botEquipment.json", "", StaticDataClass::of<BotEquipmentData>()),
                       json("data/audio.json", "audio", StaticDataClass::of<StaticData>()),
                       json("data/tutorial.json", "", StaticDataClass::of<tutorial::TutorialStepData>()),
                       json("data/preloadedParticles.json", "", StaticDataClass::of<tindrel::data::ParticleData>()),
                       json("data/sequences.json", "", StaticDataClass::of<tutorial::SequenceData>()),
                       json("data/worlds/worlds.json", "", StaticDataClass::of<StaticData>()));
    AssetManager::instance().load(
        this, std::move(bundle), [this] { onAssetsLoaded(); }, [this](double f) { onLoadProgress(f); },
        [this](const auto& failed) { onAssetsLoadError(failed); });
}

void LoadingScreen::onAssetsLoaded()
{
    // Completion is also reported for a bundle with failed items. When the error handler has noted
    // a failure, the retry dialog takes over and nothing below may run on a partial store.
    if (stageFailed())
        return;
    auto& store = tindrel::data::StaticDataManager::instance();
    // The dictionary is set as soon as its record is in, so that translated text is available to
    // the stages and dialogs that follow.
    tindrel::utils::Localization::setDictionary(
        store.getStaticData<tindrel::data::LocalizationData>("localizationDatabase"));
    loadWorlds();
    if (tindrel::core::AudioManager::hasInstance())
        tindrel::core::AudioManager::instance().playSound("GROUP_SFX", "sounds/sfx_rivetfall_title_sfx.mp3");
}

void LoadingScreen::loadWorlds()
{
    auto& store = tindrel::data::StaticDataManager::instance();
    const auto worldFiles =
        store.getStaticData(StaticDataClass::of<tindrel::data::StaticData>(), "worldFiles")->data().get("dataFiles");
    AssetBundle bundle;
    // The list comes from the "worldFiles" record, which must already be in the store. Each file
    // is read for two attributes: "worlds" becomes WorldData and "missions" becomes MissionData.
    for (std::size_t i = 0; i < worldFiles.size(); ++i)
        bundle.push(StaticDataLocation{worldFiles.at(i).toString(),
                                       tindrel::data::parser::StaticDataJSONParser::parserClass(),
                                       {{"worlds", StaticDataClass::of<data::WorldData>()},
                                        {"missions", StaticDataClass::of<data::MissionData>()}}});
    AssetManager::instance().load(
        this, std::move(bundle), [this] { onWorldsLoaded(); }, [this](double f) { onLoadProgress(f); },
        [this](const auto& failed) { onAssetsLoadError(failed); });
}

void LoadingScreen::onWorldsLoaded()
{
    if (stageFailed())
        return;
    advanceTo(3);
    auto& saves = Rivetfall::instance().saveManager();
    // The listener goes in before loadSettings(), so the event is caught even if it is sent during
    // that call.
    saves.addEventListener(RivetfallEvents::SETTINGS_DATA_LOADED,
                           EventListener::member(this, &LoadingScreen::onSettingsLoaded));
    saves.loadSettings();
}

void LoadingScreen::onSettingsLoaded(Event&)
{
    // Each save listener removes itself when it is called, so a later load of settings or player
    // data cannot start these stages again. The player-data event is listened for on the global
    // bus, while the settings event comes from the save manager.
    Rivetfall::instance().saveManager().removeEventListener(
        RivetfallEvents::SETTINGS_DATA_LOADED, EventListener::member(this, &LoadingScreen::onSettingsLoaded));
    tindrel::events::GlobalEventBus::addEventListener(RivetfallEvents::PLAYER_DATA_LOADED,
                                                      EventListener::member(this, &LoadingScreen::onPlayerSaveLoaded));
    Rivetfall::instance().loadPlayerSave();
}

void LoadingScreen::onPlayerSaveLoaded(Event&)
{
    tindrel::events::GlobalEventBus::removeEventListener(
        RivetfallEvents::PLAYER_DATA_LOADED, EventListener::member(this, &LoadingScreen::onPlayerSaveLoaded));
    advanceTo(4);
    loadLayouts();
}

void LoadingScreen::loadLayouts()
{
    auto& store = tindrel::data::StaticDataManager::instance();
    const auto listed =
        store.getStaticData(StaticDataClass::of<tindrel::data::StaticData>(), "worldFiles")->data().get("layoutFiles");
    std::vector<std::string> worldLayouts;
    for (std::size_t i = 0; i < listed.size(); ++i)
        worldLayouts.push_back(listed.at(i).toString());
    // The file list uses the same tutorialStartScreen() as the preload and the first screen. The
    // three must agree: a name preloaded without its file in this bundle would have no layout
    // record from it.
    const auto files = layoutFiles(worldLayouts, tutorial::TutorialManager::instance().isTutorialActive(),
                                   tutorialStartScreen());
    AssetBundle bundle;
    // The ending decides how a file is loaded: ".json" files are parsed into LayoutData, while the
    // atlas and its .xml description go in as plain asset paths.
    for (const auto& file : files)
        if (file.ends_with(".json"))
            bundle.push(json(file, "", StaticDataClass::of<tindrel::data::LayoutData>()));
        else
            bundle.push(file);
    AssetManager::instance().load(
        this, std::move(bundle), [this] { onLayoutsLoaded(); }, [this](double f) { onLoadProgress(f); },
        [this](const auto& failed) { onLayoutsLoadError(failed); });
}

void LoadingScreen::onLayoutsLoaded()
{
    if (stageFailed())
        return;
    advanceTo(5);
    auto& store = tindrel::data::StaticDataManager::instance();
    // Two loads run side by side from here and either may finish first, even during its own call.
    // Both flags are therefore cleared before the first of them starts.
    _fontsLoaded = false;
    _layoutsPreloaded = false;
    const auto fonts = store.getStaticData<tindrel::data::FontData>("fontData");
    AssetBundle bundle;
    if (fonts)
        for (const auto& path : fonts->getAllFontAssetPaths())
            bundle.push(path);
    // With no font record or no paths there is nothing to wait for, so the font half counts as
    // done and the layouts alone decide.
    if (bundle.empty()) {
        _fontsLoaded = true;
    } else {
        // The fonts outlive this screen, so the load is the font record's, not the screen's;
        // the first screen waits for them, so that it shows in its own faces. A font that
        // fails to load is missing from the text that uses it, as before.
        const std::weak_ptr<platform::runtime::Object> alive = weak_from_this();
        // An object not owned by a shared_ptr has an expired weak pointer from the start, which
        // says nothing about its life. The check in the callback therefore counts only when the
        // screen was shared at this point; then a callback that comes after the screen is gone
        // does nothing.
        const bool shared = !alive.expired();
        // The loader completes a bundle after its failed items too.
        AssetManager::instance().load(fonts.get(), std::move(bundle), [this, alive, shared] {
            if (!shared || !alive.expired())
                onFontsLoaded();
        });
    }
    std::vector<Value> layouts;
    for (const auto& name : preloadedLayouts(tutorialStartScreen()))
        layouts.emplace_back(name);
    LayoutManager::instance().preload(
        platform::runtime::Function::keyed(this, "layoutsPreloaded", [this] { onLayoutsPreloaded(); }),
        platform::runtime::Callback<double>::keyed(this, "layoutsProgress", [this](double f) { onLoadProgress(f); }),
        layouts);
}

void LoadingScreen::onFontsLoaded()
{
    // A repeated completion is ignored, as it would otherwise open the first screen twice.
    if (_fontsLoaded)
        return;
    _fontsLoaded = true;
    if (_layoutsPreloaded)
        onLayoutsParseComplete();
}

void LoadingScreen::onLayoutsPreloaded()
{
    // Whichever of the two halves ends last calls onLayoutsParseComplete(). If the fonts came
    // first, this call goes on; if not, onFontsLoaded() finds this flag set and does.
    _layoutsPreloaded = true;
    if (_fontsLoaded)
        onLayoutsParseComplete();
    else
        Debugger::log(this, "Waiting for the fonts");
}

void LoadingScreen::onLayoutsParseComplete()
{
    advanceTo(6);
    if (_progressBar)
        _progressBar->setProgress(1);
    const auto* versions = Rivetfall::instance().versionManager();
    // A forced update ends the chain here: no first screen is pushed, and this one stays beneath
    // the dialog. Its only button reports the choice, opens the rating page and reloads the
    // application.
    if (versions && versions->hasToUpdate()) {
        RivetfallDialogUtil::oneButtonDialog("FORCE_UPDATE_MESSAGE", Value(), "BUTTON_UPDATE", [] {
            sendUpdateAction("required");
            RivetfallDialogUtil::openGameRatingUrl();
            tindrel::Tindrel::reloadApplication();
        });
        return;
    }
    loadFirstScreen();
}

void LoadingScreen::loadFirstScreen()
{
    auto& screens = ScreenManager::instance();
    auto& layouts = LayoutManager::instance();
    const bool hasRobot = Rivetfall::instance().playerInfo() && Rivetfall::instance().playerInfo()->activeRobot();
    const auto first = firstMenuScreen(hasRobot);
    const auto* versions = Rivetfall::instance().versionManager();
    const bool offerUpdate = versions && versions->hasUpdateAvailable();
    const bool tutorialActive = tutorial::TutorialManager::instance().isTutorialActive();
    const auto startScreen = tutorialStartScreen();
    // The top screen of the game layer is this one.
    _leaving = screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_GAME);
    // _leaving is taken before any push, because a tutorial's start screen goes on the same game
    // layer and would then be the current one. The callback hands over the screen once it is
    // available, and only a covering screen is kept in _firstScreen for removeWhenCovered() to
    // watch.
    const auto push = [this, &screens, &layouts](const std::string& layer, const std::string& name, bool covers) {
        screens.pushScreen(layer, layouts.createScreen(name), [this, covers](const ScreenManager::Screen& available) {
            if (covers)
                _firstScreen = available;
        });
        Debugger::log(&screens, "Screen pushed: " + name + " on " + layer);
    };
    // The first screen comes in over this one, which goes once that screen is in: the stage
    // never shows empty between the two.
    if (tutorialActive) {
        if (!startScreen.empty())
            push(ScreenManager::SCREEN_LAYER_GAME, startScreen, true);
        push(ScreenManager::SCREEN_LAYER_TUTORIAL, TUTORIAL_SCREEN, false);
        // A tutorial with its own start screen replaces the menu: neither the menu screen nor the
        // optional update offer is shown. A tutorial without one runs on its own layer alongside
        // the usual first screen.
        if (!startScreen.empty()) {
            removeWhenCovered();
            return;
        }
    }
    push(ScreenManager::SCREEN_LAYER_MENU, first, true);
    if (offerUpdate)
        RivetfallDialogUtil::twoButtonDialog("AVAILABLE_UPDATE_MESSAGE", Value(), "BUTTON_UPDATE",
                                             "PLAYER_FEEDBACK_SKIP",
                                             [] {
                                                 sendUpdateAction("optional");
                                                 RivetfallDialogUtil::openGameRatingUrl();
                                             },
                                             {});
    removeWhenCovered();
}

// Polls instead of listening, setting a new timer for itself on each round. It waits while the
// covering screen has not been handed over, and then while its entry transition is running. A
// screen with no transition, or one no longer started, lets this screen go. Without an application
// there are no timers, so it goes on at once.
void LoadingScreen::removeWhenCovered()
{
    const auto transition = _firstScreen ? _firstScreen->inTransition() : nullptr;
    auto* app = platform::runtime::Application::current();
    if (app && (!_firstScreen || (transition && transition->isStarted()))) {
        app->timers().setTimeout(COVER_CHECK_MILLIS, platform::runtime::Function::keyed(this, "removeWhenCovered", [this] {
                                     removeWhenCovered();
                                 }));
        return;
    }
    _firstScreen.reset();
    // The pop disposes this screen: nothing of it is used after.
    const auto leaving = std::move(_leaving);
    // The local reference keeps this screen alive until popScreen() returns, although the call
    // takes it off its layer.
    if (leaving)
        ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_GAME, leaving);
}

void LoadingScreen::onAssetsLoadError(const std::vector<const platform::runtime::BulkItem*>& failed)
{
    // The data stage is tried again from its start: the world files need the data files' records.
    showLoadError(ASSET_LOAD_ERROR, names(failed), &LoadingScreen::loadDataFiles);
}

void LoadingScreen::onLayoutsLoadError(const std::vector<const platform::runtime::BulkItem*>& failed)
{
    // The file names are already part of the text, so the separate list stays empty. The retry
    // repeats the layout stage alone, as the data and the save are already loaded.
    showLoadError(layoutLoadError(names(failed)), {}, &LoadingScreen::loadLayouts);
}

void LoadingScreen::showLoadError(const std::string& text, const std::vector<std::string>& failed,
                                  void (LoadingScreen::*retry)())
{
    // The loader reports each failed item as it fails, with the list so far, and completes the
    // bundle afterwards: the error is logged once, and the dialog waits for the completion, when
    // the list is whole.
    const bool logged = _failedStage != nullptr;
    // Text and list are replaced on each report, not appended to: reports of "a" and then "a, b"
    // leave "a, b". The retry method doubles as the failure mark that stageFailed() tests.
    _lastError = text;
    _failedItems.clear();
    for (std::size_t i = 0; i < failed.size(); ++i)
        _failedItems += (i ? ", " : "") + failed[i];
    _failedStage = retry;
    if (!logged)
        Debugger::logError(this, text);
}

bool LoadingScreen::stageFailed()
{
    if (!_failedStage)
        return false;
    // The method is copied because the mark is cleared before the retry runs. If it stayed set,
    // the retried stage's completion would be taken for another failure even when its files had
    // loaded.
    const auto retry = _failedStage;
    // The game's own dialogs may be what failed to load: the error shows on the native overlay.
    _errorDialog = LoadErrorDialog::show(_lastError, _failedItems, [this, retry] {
        _errorDialog.reset();
        _lastError.clear();
        _failedItems.clear();
        _failedStage = nullptr;
        Debugger::log(this, "Loading again");
        (this->*retry)();
    });
    // True tells the calling completion handler to stop; the chain resumes only through the
    // dialog's retry.
    return true;
}

void LoadingScreen::dispose()
{
    stopTimer();
    // The dialog sits on the native overlay, outside this screen's tree, and its retry refers to
    // this screen, so it is closed explicitly.
    if (_errorDialog)
        _errorDialog->close();
    _errorDialog.reset();
    if (_introVideoObject) {
        _introVideoObject->removeEventListener(tindrel::events::Events::VIDEO_STARTED,
                                               EventListener::member(this, &LoadingScreen::onVideoStarted));
        _introVideoObject->removeEventListener(tindrel::events::Events::VIDEO_ERROR,
                                               EventListener::member(this, &LoadingScreen::onVideoError));
        _introVideoObject->removeFromParent();
        // Taking the clip off its parent does not dispose it, so that is done separately when it
        // is a sprite. The listeners are removed first, so no video event reaches a screen being
        // taken down.
        if (auto sprite = std::dynamic_pointer_cast<tindrel::ui::SpriteBase>(_introVideoObject))
            sprite->dispose();
    }
    _introVideo.reset();
    _introVideoObject.reset();
    _progressBar.reset();
    // Withdraws the loads registered under this screen, whose callbacks hold a bare pointer to it.
    // The font load is registered under the font record and goes on; its weak pointer guards that
    // callback.
    AssetManager::instance().unRegisterLoad(this);
    ScreenBase::dispose();
}

} // namespace rivetfall::ui::screen
