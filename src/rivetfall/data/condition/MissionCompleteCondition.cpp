/*
 * Looks up the player's record of one mission on each test and compares its win count with
 * "completeCount"; without a player or a numeric count the answer is false.
 */
#include "rivetfall/data/condition/MissionCompleteCondition.hpp"

#include <algorithm>
#include <optional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;

namespace rivetfall::data::condition {

MissionCompleteCondition::MissionCompleteCondition(Value params) : Condition(std::move(params)) {}

bool MissionCompleteCondition::isSatisfied()
{
    const PlayerInfo* player = PlayerInfo::current();
    const auto count = DataValues::wholeNumberMember(_data, "completeCount");
    if (!player || !count)
        return false;
    // A mission the definitions do not hold has no record to read: it never holds.
    const auto* mission = player->getMissionsByKey(_data.get("missionId").toString());
    if (!mission)
        return false;
    // Zero is a case of its own because "at least 0" would also accept a beaten mission. With a
    // count of 2, one win fails and two or more hold.
    return *count == 0 ? mission->numTimesBeat == 0 : mission->numTimesBeat >= *count;
}

} // namespace rivetfall::data::condition
