#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace rivetfall::data {
class AgentData;
class MissionStep;
class RobotData;
} // namespace rivetfall::data

namespace tindrel::utils {
class IRandom;
}

namespace rivetfall::game::robot {
class IRobotRecord;
}

namespace rivetfall::game::fight {

/// Who a mission step sends against the player: the agent, the robot type, the bot's name and
/// the level.
struct OpponentChoice {
    std::shared_ptr<data::AgentData> agent;
    std::shared_ptr<data::RobotData> type;
    std::string name;
    std::int32_t level = 1;
};

/// The step's next opponent for a player's robot of `playerLevel`, drawn in this order: the
/// agent the step picks for that level; the type the agent names, or else one drawn uniformly
/// from all robot types; the agent's bot name; the level the step picks. Throws the static-data
/// store's error for a type key that does not exist, and NO_ROBOT_TYPE when a type must be
/// drawn and the game data holds none.
OpponentChoice chooseOpponent(const data::MissionStep& step, std::int32_t playerLevel, tindrel::utils::IRandom& random);

inline const std::string NO_ROBOT_TYPE = "The game data holds no robot type to draw an opponent from.";

/// An opponent ready for the fight: its robot record (at the full health of its level, with its
/// type's base equipment) and the agent that drives it.
struct PickedOpponent {
    std::shared_ptr<data::AgentData> agent;
    std::shared_ptr<robot::IRobotRecord> record;
};

} // namespace rivetfall::game::fight
