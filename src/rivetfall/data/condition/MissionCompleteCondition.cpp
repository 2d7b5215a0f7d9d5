#include "rivetfall/data/condition/MissionCompleteCondition.hpp"

#include <algorithm>
#include <optional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;

namespace rivetfall::data::condition {

namespace {

/// A number member as a whole number, or none when it is missing or no number.
std::optional<std::int32_t> wholeNumber(const Value& params, const char* key)
{
    const Value value = params.get(key);
    if (!value.isNumber())
        return std::nullopt;
    return DataValues::wholeNumber(value);
}

} // namespace

MissionCompleteCondition::MissionCompleteCondition(Value params) : Condition(std::move(params)) {}

bool MissionCompleteCondition::isSatisfied()
{
    const PlayerInfo* player = PlayerInfo::current();
    const auto count = wholeNumber(_data, "completeCount");
    if (!player || !count)
        return false;
    // A mission the definitions do not hold has no record to read: it never holds.
    const auto* mission = player->getMissionsByKey(_data.get("missionId").toString());
    if (!mission)
        return false;
    return *count == 0 ? mission->numTimesBeat == 0 : mission->numTimesBeat >= *count;
}

} // namespace rivetfall::data::condition
