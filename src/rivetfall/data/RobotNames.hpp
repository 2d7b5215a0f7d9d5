#pragma once
#include <string>

#include "tindrel/data/StaticData.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::data {

/// One group of robot names of data/robotNames.json: the record key is the group, the data a
/// list of localisation ids.
class RobotNames : public tindrel::data::StaticData {
public:
    static inline const std::string ROBOT_NAMES_GROUP_PLAYER = "playerbotNames";
    static inline const std::string ROBOT_NAMES_GROUP_EASY = "enemyNamesEasy";
    static inline const std::string ROBOT_NAMES_GROUP_MEDIUM = "enemyNamesMedium";
    static inline const std::string ROBOT_NAMES_GROUP_HARD = "enemyNamesHard";

    using StaticData::StaticData;

    /// The translated text of one id of the group, drawn uniformly from `random`. A missing
    /// group throws the store's error; a group with no ids throws "RobotNames [group] holds no names.".
    static std::string getRandomNameFromGroup(const std::string& group, tindrel::utils::IRandom& random);
};

} // namespace rivetfall::data
