#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::data::player {
class PlayerInfo;
class RobotInfo;
} // namespace rivetfall::data::player

namespace rivetfall::ui::screen {

/// The screen where a player without a robot chooses the first one, built from its layout "botSelectionScreen".
/// This first form shows the layout as it stands; the starter robots and the choosing are its
/// static operations, which whatever else gives a player its first robot goes through too.
class BotSelectionScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    /// The robot types the screen offers, one per slot.
    static inline const std::vector<std::string> STARTER_ROBOT_TYPES{"basebot"};

    std::string qualifiedClassName() const override { return PACKAGE + "::BotSelectionScreen"; }

    /// The starter robot of the type as the screen shows it: id 0, level 1, the type's record
    /// (a missing one throws the static-data store's error) and a name drawn from the group
    /// "playerbotNames", translated.
    static std::shared_ptr<data::player::RobotInfo> makeStarterRobot(const std::string& type,
                                                                     tindrel::utils::IRandom& random);
    /// The player takes the robot chosen: a robot of its name and type joins the player's (with
    /// its type's base equipment), becomes the active robot ("ACTIVE_BOT_CHANGED") and
    /// "activeBotChanged" is sent to analytics. Answers the new robot's id.
    static std::int32_t giveRobot(data::player::PlayerInfo& player, const data::player::RobotInfo& chosen);
};

} // namespace rivetfall::ui::screen
