/*
 * Runs the world map: it fills the robot panel, shows the current world with its region map, and
 * answers the selection of a node by offering to unlock the mission, sending the player to a shop
 * or starting it. Control passes mostly through the global event bus, and setupRegion dispatches
 * MISSION_SELECTED itself, so opening a region takes the same path as a selected node. _world,
 * _regionMap and _selectedMission hold what is shown at the moment. Work that finishes later, such
 * as a layout load or a dialog answer, first checks that the screen still exists and is not
 * disposed.
 */
#include "rivetfall/ui/screen/WorldMapScreen.hpp"

#include "rivetfall/ui/screen/menu/StoreScreen.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/core/action/StartMissionAction.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/MissionNode.hpp"
#include "rivetfall/data/RegionSwitchNode.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/player/WorldInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "rivetfall/ui/widget/world/MissionDetailsWidget.hpp"
#include "rivetfall/ui/widget/world/RegionWidget.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraCurrencyEvent.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen {

using data::player::MissionInfo;
using data::player::PlayerInfo;
using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Function;
using platform::runtime::Value;
using tindrel::core::LayoutManager;
using tindrel::core::ScreenManager;
using tindrel::events::GlobalEventBus;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::TextField;
using widget::world::RegionWidget;

namespace {

// The map's node events name a mission by its key; the player's record of it is looked up here.
MissionInfo* missionNamed(const Value& mission)
{
    auto* player = PlayerInfo::current();
    if (!player)
        return nullptr;
    // The mission may come as the key itself or as a map with a string under "missionKey". Any
    // other value, an empty one included, gives null, which the caller treats as no selection.
    if (mission.isString())
        return player->getMissionsByKey(mission.toString());
    if (mission.isMap() && mission.get("missionKey").isString())
        return player->getMissionsByKey(mission.get("missionKey").toString());
    return nullptr;
}

std::string missionName(const MissionInfo& mission)
{
    return tindrel::utils::Localization::translate(mission.missionData()->nameLocId().value_or(""));
}

} // namespace

void WorldMapScreen::init()
{
    ScreenBase::init();
    // The nodes hand the map the mission's key; the screen finds the player's record of it.
    data::MissionNode::setMissionInfoLookup([](const std::string& key) {
        // Captures nothing of the screen, because dispose leaves this lookup registered. It asks
        // for the current player at each call, and a key the player has no record of gives an
        // empty Value.
        const auto* player = PlayerInfo::current();
        return player && player->getMissionsByKey(key) ? Value(key) : Value();
    });

    // Any of these pointers may be null when the layout lacks the item or it has another type, so
    // each use tests it first.
    _homeButton = getLayoutItem<ButtonBase>("homeButton");
    _botLabButton = getLayoutItem<ButtonBase>("botLabBtn");
    _optionsBtn = getLayoutItem<ButtonBase>("optionsBtn");
    _botName = getLayoutItem<TextField>("robotPanel.robotName");
    _botLevel = getLayoutItem<TextField>("robotPanel.robotDesc");
    _xpStats = getLayoutItem<TextField>("robotPanel.xpStats");
    _xpProgress = getLayoutItem<tindrel::ui::widget::ProgressBar>("robotPanel.xpBar");
    _worldName = getLayoutItem<TextField>("worldName");
    _worldNameShadow = getLayoutItem<TextField>("worldNameShadow");
    _missionDetails = getLayoutItem<widget::world::MissionDetailsWidget>("missionDetails");

    // 1. The buttons.
    if (_homeButton)
        _homeButton->addEventListener(ButtonBase::TRIGGERED,
                                      EventListener::member(this, &WorldMapScreen::onHomeTriggered));
    if (_botLabButton)
        _botLabButton->addEventListener(ButtonBase::TRIGGERED,
                                        EventListener::member(this, &WorldMapScreen::onBotLabTriggered));
    if (_optionsBtn)
        _optionsBtn->addEventListener(ButtonBase::TRIGGERED,
                                      EventListener::member(this, &WorldMapScreen::onOptionsTriggered));

    // 2. The robot panel, filled once.
    showRobotPanel();

    // 3. A tutorial may leave the options as the map's only button.
    if (tutorial::TutorialManager::instance().hideMapButtons()) {
        for (const char* id : {"botLabBtn", "homeButton", "playerInfoDisplay", "fbLogin"})
            if (const auto item = getLayoutItem(id))
                item->setVisible(false);
    }

    // 4. The node and region events.
    _listening = true;
    // These listeners must be in place before the world is set in step 5. With the region's layout
    // already preloaded, setWorld builds the region at once and dispatches MISSION_SELECTED, which
    // would otherwise reach no handler here and leave the mission details unfilled.
    GlobalEventBus::addEventListener(RivetfallEvents::MISSION_SELECTED,
                                     EventListener::member(this, &WorldMapScreen::onMissionSelected));
    GlobalEventBus::addEventListener(RivetfallEvents::WORLD_SELECTED,
                                     EventListener::member(this, &WorldMapScreen::onWorldSelected));
    GlobalEventBus::addEventListener(RivetfallEvents::REGION_CHANGED,
                                     EventListener::member(this, &WorldMapScreen::onRegionChanged));
    GlobalEventBus::addEventListener(RivetfallEvents::WORLD_CHANGED,
                                     EventListener::member(this, &WorldMapScreen::onWorldChanged));

    // 5. The world: the player's current one, else the starting world.
    if (auto* player = PlayerInfo::current()) {
        if (!player->currentWorld())
            if (const auto starting = data::TweakableData::getString("startingWorld"))
                player->setCurrentWorld(player->getWorldByKey(*starting));
        // Tested again because the player may still have no world, for example when there is no
        // "startingWorld" tweakable.
        if (player->currentWorld())
            setWorld(player->currentWorld());
    }

    // 6. What the game queued for the map, then the new-equipment announcements.
    _openingQueue = std::make_shared<tindrel::core::action::ActionQueue>();
    if (core::Rivetfall::exists()) {
        auto& game = core::Rivetfall::instance();
        // Each named queue goes in whole as a single action, in this order. Nothing runs before
        // start() in step 9, so the queued actions come after the world has been set,
        // WORLD_MAP_INITIALIZED has been sent and the music requested.
        for (const auto* name :
             {&core::Rivetfall::MAP_DISPLAY_ACTION_QUEUE, &core::Rivetfall::BOT_EQUIPMENT_PUSHER_ACTION_QUEUE})
            if (auto queue = game.getActionQueueWithName(*name))
                _openingQueue->enqueueAction(queue);
    }

    // 7.
    GlobalEventBus::dispatchEventWith(RivetfallEvents::WORLD_MAP_INITIALIZED);

    // 8. The map's music, left playing when it already is.
    if (tindrel::core::AudioManager::hasInstance())
        tindrel::core::AudioManager::instance().playSound("GROUP_MUSIC", MAP_MUSIC, 0,
                                                          tindrel::core::AudioManager::INFINITE_LOOP, true, nullptr,
                                                          false, tindrel::core::AudioManager::IGNORE);

    // 9.
    _openingQueue->start();
}

// Without a player or an active robot the panel keeps whatever the layout put there.
void WorldMapScreen::showRobotPanel()
{
    const auto* player = PlayerInfo::current();
    const auto robot = player ? player->activeRobot() : nullptr;
    if (!robot)
        return;
    const std::int32_t toNext = data::player::RobotInfo::getXPToNextLevel(robot->level());
    if (_botName)
        _botName->setText(robot->name());
    if (_botLevel)
        _botLevel->setTextId("GAME_OVER_BOT_LEVEL", Value::map({{"level", robot->level()}}));
    if (_xpStats)
        _xpStats->setTextId("BOT_LAB_STATS_DISPLAY", Value::map({{"current", robot->xp()}, {"max", toNext}}));
    // The bar takes a fraction: 150 XP with 600 needed gives 0.25. The cast to double keeps that
    // fraction, and a need of 0 or less shows an empty bar instead of dividing by zero.
    if (_xpProgress)
        _xpProgress->setProgress(toNext > 0 ? static_cast<double>(robot->xp()) / toNext : 0);
}

// Shows the world's name at once, then builds its current region, either immediately or when the
// region's layout has loaded. A world without a current region, or a region without a layout, gets
// only its name.
void WorldMapScreen::setWorld(data::player::WorldInfo* world)
{
    _world = world;
    if (!_world)
        return;
    const std::string name = _world->data()->nameId().value_or("");
    for (const auto& field : {_worldName, _worldNameShadow})
        if (field)
            field->setTextId(name);
    auto* region = _world->currentRegion();
    const auto layout = region ? region->data()->layout() : std::nullopt;
    if (!layout)
        return;
    auto& layouts = LayoutManager::instance();
    if (layouts.isLayoutPreloaded(*layout)) {
        setupRegion();
        return;
    }
    // The load may finish after the map has been closed. The weak pointer is tried first, because
    // _disposed may only be read while the object exists; _disposed then covers a screen that
    // something still holds after its dispose.
    const std::weak_ptr<platform::display::DisplayObject> weak = self();
    layouts.preload(Function::keyed(this, "regionLoaded",
                                    [this, weak] {
                                        if (weak.lock() && !_disposed)
                                            setupRegion();
                                    }),
                    {}, {Value(*layout)});
}

// Builds the map for the world's current region and announces the mission at its current node. It
// does not take away an earlier map, so onRegionChanged removes the old one before calling it.
void WorldMapScreen::setupRegion()
{
    auto* region = _world ? _world->currentRegion() : nullptr;
    if (!region)
        return;
    auto built = LayoutManager::instance().createLayout(region->data()->layout().value_or(""));
    _regionMap = std::dynamic_pointer_cast<RegionWidget>(built);
    if (!_regionMap)
        throw platform::runtime::Error("The region layout [" + region->data()->layout().value_or("") +
                                       "] does not build a region map.");
    _regionMap->setRegion(region);
    // Index 0 puts the map behind the screen's other children, so the buttons and panels are drawn
    // over it.
    addChildAt(_regionMap, 0);

    auto* current = region->currentNode();
    if (!current)
        return;
    if (const auto mission = std::dynamic_pointer_cast<data::MissionNode>(current->data())) {
        // With botOnNode false the handler fills in the mission details and may offer an unlock,
        // but stops short of starting the mission; with true, merely opening the map could launch
        // it.
        GlobalEventBus::dispatchEventWith(RivetfallEvents::MISSION_SELECTED, false,
                                          Value::map({{"mission", mission->missionInfo()}, {"botOnNode", false}}));
    } else if (const auto gate = std::dynamic_pointer_cast<data::RegionSwitchNode>(current->data());
               gate && gate->forwardedNode()) {
        // The current node can be a gate between regions, which has no mission of its own. The bot
        // is then moved to the mission node the gate forwards to, and that mission is announced in
        // its place. A forwarded key that leads to no mission node is an error in the region's
        // data and throws.
        auto* forwarded = region->getNode(*gate->forwardedNode());
        const auto mission = forwarded ? std::dynamic_pointer_cast<data::MissionNode>(forwarded->data()) : nullptr;
        if (!mission)
            throw platform::runtime::Error("The forwarded node [" + *gate->forwardedNode() + "] of region [" +
                                           region->data()->key() + "] is no mission node.");
        _regionMap->moveBotToNode(*gate->forwardedNode());
        GlobalEventBus::dispatchEventWith(RivetfallEvents::MISSION_SELECTED, false,
                                          Value::map({{"mission", mission->missionInfo()}, {"botOnNode", false}}));
    }
}

// The event's data is the key of the new region. The old map is removed and disposed before the
// world switches; the world itself stays the same, so its name is not set again.
void WorldMapScreen::onRegionChanged(Event& event)
{
    if (!_world)
        return;
    if (_regionMap) {
        removeChild(_regionMap.get());
        _regionMap->dispose();
        _regionMap = nullptr;
    }
    _world->setRegionByKey(event.data().toString());
    setupRegion();
}

void WorldMapScreen::onWorldChanged(Event&)
{
}

// Works through the conditions in order: a locked mission leads to the unlock offer or the key
// shop, a bot that is not on the node ends the matter, a missing fusion item leads to the Bot Lab,
// and having no lives leads to the store. Only a selection that passes them all starts the
// mission.
void WorldMapScreen::onMissionSelected(Event& event)
{
    const Value data = event.data();
    // Set even when no mission is found, so that the details widget is told about the empty
    // selection and startMission cannot use an older one.
    _selectedMission = missionNamed(data.get("mission"));
    if (_missionDetails)
        _missionDetails->setup(_selectedMission);
    if (!_selectedMission)
        return;
    // Not null here: _selectedMission was found in the current player's own records.
    auto* player = PlayerInfo::current();
    // A local copy for the dialog below, so that accepting unlocks the mission it asked about even
    // if another has been selected meanwhile.
    auto* mission = _selectedMission;
    const std::int32_t cost = mission->missionData()->keysToUnlock();
    if (!mission->unlocked()) {
        // Having exactly the price is enough: with a cost of 3, a player with 3 keys gets the
        // offer, while one with 2 is sent to the store's key tab.
        if (player->keys() >= cost) {
            const std::weak_ptr<platform::display::DisplayObject> weak = self();
            RivetfallDialogUtil::twoButtonDialog(
                "MISSION_UNLOCK_REQUEST", Value::map({{"missionName", missionName(*mission)}, {"keyCost", cost}}),
                "MISSION_UNLOCK_ACCEPT", "MISSION_UNLOCK_REJECT", [this, weak, mission] {
                    if (weak.lock() && !_disposed)
                        unlockMission(mission);
                });
        } else {
            pushStore("tabKeys");
        }
        // Unlocking does not start the mission as well; that takes another selection.
        return;
    }
    // A flag that is missing or not a boolean counts as false, so such an event never starts a
    // mission.
    const bool botOnNode = data.get("botOnNode").isBool() && data.get("botOnNode").toBool();
    if (!botOnNode)
        return;
    const auto robot = player->activeRobot();
    // Holds the player back only while all of this is true: it is the fusion mission, its tutorial
    // step is not complete, and the robot still has its base equipment at that point. With other
    // equipment there, or the step done, the mission goes on to the check for lives like any
    // other.
    if (robot && mission->missionData()->key() == FUSION_MISSION &&
        !tutorial::TutorialManager::instance().isTutorialStepComplete(FUSION_STEP) &&
        robot->getEquipment(FUSION_POINT) == robot->getBaseEquipment(FUSION_POINT)) {
        RivetfallDialogUtil::oneButtonDialog("TUTORIAL_LEARN_FUSION_MISSING_EQUIPMENT", {}, "HOME_BOT_LAB_BTN", [] {
            // The Bot Lab opens on its shop for the left fist.
            menu::BotLabScreen::pushForActiveRobot(
                [](menu::BotLabScreen& botLab) { botLab.openShopPanel(nullptr, FUSION_POINT, false); });
        });
        return;
    }
    // The lives are only tested here; this handler does not take one away.
    if (player->lives() > 0) {
        startMission();
        return;
    }
    RivetfallDialogUtil::oneButtonDialog("HOME_OUT_OF_LIVES_TIP", {}, "BUY",
                                         [] { menu::StoreScreen::openOnTab(menu::StoreScreen::STORE_TAB_LIVES); });
}

// Needs a selected mission; onMissionSelected, its caller here, has checked that it exists and is
// unlocked.
void WorldMapScreen::startMission()
{
    // Starting a mission takes the map off its layer; it stays alive to the end of this handler.
    const auto keep = self();
    // This can dispose the screen, which sets _selectedMission to null. The key is therefore read
    // before the action starts, and _disposed is tested before the screen is popped, so that it is
    // not taken off twice.
    core::action::StartMissionAction(_selectedMission->missionData()->key()).start();
    // The action empties the menu layer; a map shown on another layer leaves it as well.
    if (!_disposed && !layerName.empty())
        ScreenManager::instance().popScreen(layerName, std::dynamic_pointer_cast<ScreenBase>(keep));
}

// Pays for the mission and opens it: 5 keys and a cost of 3 leave 2. It does not compare the two
// itself, so the caller must have made sure that the keys suffice.
void WorldMapScreen::unlockMission(MissionInfo* mission)
{
    auto* player = PlayerInfo::current();
    const std::int32_t cost = mission->missionData()->keysToUnlock();
    player->setKeys(player->keys() - cost);
    mission->setUnlocked(true);
    if (_regionMap)
        _regionMap->updateNodeStates();
    // Flagged once both the keys and the unlocked state have changed, so that the save covers the
    // two together.
    if (core::Rivetfall::exists() && core::Rivetfall::instance().hasSaveManager())
        core::Rivetfall::instance().saveManager().flagPlayerDataForSave();
    auto event = std::make_shared<tindrel::analytics::tallyra::TallyraCurrencyEvent>();
    // Reports the keys as spent on this mission, naming it by its key and its translated name.
    event->addCurrencyOut("keys", cost, "MissionList item", "", "mission", "", mission->missionData()->key(), 1, 1,
                          missionName(*mission));
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(event);
}

// Selecting a world only brings up a message with a picture; the current world and region stay as
// they are.
void WorldMapScreen::onWorldSelected(Event&)
{
    RivetfallDialogUtil::oneButtonGraphicDialog("", "MAP_WORLD_PORTAL_DIALOG_DESC", {}, PORTAL_PICTURE,
                                                "MAP_WORLD_PORTAL_DIALOG_BUTTON");
}

void WorldMapScreen::pushStore(const std::string& tab)
{
    menu::StoreScreen::openOnTab(tab);
}

void WorldMapScreen::pushBotLab()
{
    menu::BotLabScreen::pushForActiveRobot([](menu::BotLabScreen& botLab) { botLab.open(); });
}

void WorldMapScreen::openBotLab()
{
    auto& screens = ScreenManager::instance();
    const auto current = screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU);
    // Keeps a second Bot Lab from being pushed over an open one. Only the menu layer's current
    // screen is compared, by its name, which is the widget prefix followed by the layout's name.
    // The map's own button calls pushBotLab directly, without this test.
    if (current && current->name() == SpriteBase::WIDGET_PREFIX + BOT_LAB_SCREEN)
        return;
    pushBotLab();
}

void WorldMapScreen::onHomeTriggered(Event&)
{
    // The swap takes this screen off its layer, which could release the last reference to it while
    // the handler is still running.
    const auto keep = self();
    ScreenManager::instance().swapScreen(layerName.empty() ? ScreenManager::SCREEN_LAYER_MENU : layerName,
                                         LayoutManager::instance().createScreen(HOME_SCREEN));
}

void WorldMapScreen::onBotLabTriggered(Event&)
{
    pushBotLab();
}

void WorldMapScreen::onOptionsTriggered(Event&)
{
    // Pushed rather than swapped, and onto the dialog layer, so the map stays in place beneath the
    // settings.
    ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG,
                                         LayoutManager::instance().createScreen(SETTINGS_SCREEN));
}

void WorldMapScreen::dispose()
{
    if (_disposed)
        return;
    // Set before anything is torn down, so that a late region load or unlock answer finds it and
    // does nothing; it also makes a second dispose return at once.
    _disposed = true;
    if (_homeButton)
        _homeButton->removeEventListener(ButtonBase::TRIGGERED,
                                         EventListener::member(this, &WorldMapScreen::onHomeTriggered));
    if (_botLabButton)
        _botLabButton->removeEventListener(ButtonBase::TRIGGERED,
                                           EventListener::member(this, &WorldMapScreen::onBotLabTriggered));
    if (_optionsBtn)
        _optionsBtn->removeEventListener(ButtonBase::TRIGGERED,
                                         EventListener::member(this, &WorldMapScreen::onOptionsTriggered));
    // False when init never got as far as registering with the bus, in which case there is nothing
    // to remove. Each removal names the same event and method as its registration in init, so a
    // listener added there needs its counterpart here.
    if (_listening) {
        _listening = false;
        GlobalEventBus::removeEventListener(RivetfallEvents::MISSION_SELECTED,
                                            EventListener::member(this, &WorldMapScreen::onMissionSelected));
        GlobalEventBus::removeEventListener(RivetfallEvents::WORLD_SELECTED,
                                            EventListener::member(this, &WorldMapScreen::onWorldSelected));
        GlobalEventBus::removeEventListener(RivetfallEvents::REGION_CHANGED,
                                            EventListener::member(this, &WorldMapScreen::onRegionChanged));
        GlobalEventBus::removeEventListener(RivetfallEvents::WORLD_CHANGED,
                                            EventListener::member(this, &WorldMapScreen::onWorldChanged));
    }
    _regionMap = nullptr;
    _selectedMission = nullptr;
    ScreenBase::dispose();
}

} // namespace rivetfall::ui::screen
