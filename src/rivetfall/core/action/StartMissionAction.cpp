/*
 * Looks up the mission of the current player and switches the game over to it in one synchronous
 * start() call. The new run, the tutorial steps and the last played key are all in place before
 * the event goes out, so its listeners see the new mission. The screens change after that, and the
 * action completes last.
 */
#include "rivetfall/core/action/StartMissionAction.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

StartMissionAction::StartMissionAction(std::string missionName) : _missionName(std::move(missionName)) {}

void StartMissionAction::start()
{
    auto* player = data::player::PlayerInfo::current();
    auto* mission = player ? player->getMissionsByKey(_missionName) : nullptr;
    // A missing player and an unknown key end in the same error, thrown before the game info,
    // player or screens have been touched.
    if (!mission)
        throw platform::runtime::Error("Mission name [" + _missionName + "] not found in mission list.");
    core::Rivetfall::instance().setGameInfo(std::make_shared<data::GameInfo>(*mission));
    tutorial::TutorialManager::instance().activateTutorialSteps();
    player->lastPlayedMissionKey = _missionName;
    tindrel::events::GlobalEventBus::dispatchEventWith(events::RivetfallEvents::MISSION_STARTED);
    auto& screens = tindrel::core::ScreenManager::instance();
    screens.popAllScreens(tindrel::core::ScreenManager::SCREEN_LAYER_MENU);
    screens.swapScreen(tindrel::core::ScreenManager::SCREEN_LAYER_GAME,
                       tindrel::core::LayoutManager::instance().createScreen(GAME_SCREEN));
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
