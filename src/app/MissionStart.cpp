/*
 * Starts a mission by its key, either at once through start() or from the game loop. For the loop,
 * runWhenReady() makes an object that registers itself for ticks; its update() asks the ready
 * callback on each tick and calls start() a single time once that says yes.
 */
#include "app/MissionStart.hpp"

#include <exception>
#include <utility>

#include "platform/runtime/Application.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/action/StartMissionAction.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/ui/screen/BotSelectionScreen.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

using rivetfall::data::player::PlayerInfo;
using rivetfall::ui::screen::BotSelectionScreen;
using tindrel::utils::Debugger;

void MissionStart::start(const std::string& missionKey, tindrel::utils::IRandom& names)
{
    PlayerInfo* player = PlayerInfo::current();
    if (!player)
        throw platform::runtime::Error("No player to start a mission for.");
    // Checked before a robot is given, so an unknown key leaves the player as it was.
    if (!player->getMissionsByKey(missionKey))
        throw platform::runtime::Error("No mission [" + missionKey + "] in the game data.");
    if (!player->activeRobot())
        BotSelectionScreen::giveRobot(
            *player, *BotSelectionScreen::makeStarterRobot(BotSelectionScreen::STARTER_ROBOT_TYPES.front(), names));
    auto action = std::make_shared<rivetfall::core::action::StartMissionAction>(missionKey);
    action->start();
}

std::shared_ptr<MissionStart> MissionStart::runWhenReady(tindrel::core::GameLoop& loop, std::string missionKey,
                                                         std::function<bool()> ready, std::uint64_t nameSeed)
{
    return std::make_shared<MissionStart>(Token{}, loop, std::move(missionKey), std::move(ready), nameSeed);
}

MissionStart::MissionStart(Token, tindrel::core::GameLoop& loop, std::string missionKey, std::function<bool()> ready,
                           std::uint64_t nameSeed)
    : _loop(loop), _missionKey(std::move(missionKey)), _ready(std::move(ready)), _names(nameSeed)
{
    // The loop is given this object itself, so the destructor has to take it out again.
    _loop.addUpdateable(*this);
}

MissionStart::~MissionStart()
{
    _loop.removeUpdateable(*this);
}

void MissionStart::update(double)
{
    if (!_ready || !_ready())
        return;
    // Emptied before the attempt, so a start that throws is not tried again on the next tick; the
    // test above then returns at once.
    _ready = nullptr;
    try {
        start(_missionKey, _names);
        _started = true;
        Debugger::log(this, "Mission started: " + _missionKey);
    } catch (const std::exception& e) {
        _error = e.what();
        Debugger::logError(this, _error);
        // Without a current application the error is still logged and kept in _error.
        if (auto* app = platform::runtime::Application::current())
            app->exit(1);
    }
}

} // namespace app
