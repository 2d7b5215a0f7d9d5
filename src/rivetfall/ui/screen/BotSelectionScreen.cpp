#include "rivetfall/ui/screen/BotSelectionScreen.hpp"

#include "rivetfall/analytics/TallyraActiveBotChangedEvent.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace rivetfall::ui::screen {

std::shared_ptr<data::player::RobotInfo> BotSelectionScreen::makeStarterRobot(const std::string& type,
                                                                              tindrel::utils::IRandom& random)
{
    auto record = tindrel::data::StaticDataManager::instance().getStaticData<data::RobotData>(type);
    return std::make_shared<data::player::RobotInfo>(
        0, data::RobotNames::getRandomNameFromGroup(data::RobotNames::ROBOT_NAMES_GROUP_PLAYER, random),
        std::move(record), 1);
}

std::int32_t BotSelectionScreen::giveRobot(data::player::PlayerInfo& player, const data::player::RobotInfo& chosen)
{
    const std::int32_t id = player.addRobot(chosen.name(), chosen.data());
    player.setActiveRobot(id);
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
        std::make_shared<analytics::TallyraActiveBotChangedEvent>(chosen.data() ? chosen.data()->key() : "",
                                                                  chosen.level()));
    return id;
}

} // namespace rivetfall::ui::screen
