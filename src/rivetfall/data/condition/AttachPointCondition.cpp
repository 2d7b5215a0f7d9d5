/*
 * Compares the state of one of the player's attach points with a wanted state, reading the params
 * and the current player anew on each test.
 */
#include "rivetfall/data/condition/AttachPointCondition.hpp"

#include <algorithm>
#include <optional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;

namespace rivetfall::data::condition {

AttachPointCondition::AttachPointCondition(Value params) : Condition(std::move(params)) {}

bool AttachPointCondition::isSatisfied()
{
    const Value unlocked = _data.get("unlocked");
    if (!unlocked.isBool())
        return false;
    const PlayerInfo* player = PlayerInfo::current();
    const Value point = _data.get("attachPoint");
    // With no player, or an "attachPoint" that is not text, the point counts as not unlocked: the
    // condition then holds for "unlocked" false and fails for true.
    const bool isUnlocked = player && point.isString() &&
                            player->getAttachPointStatus(point.asString()) == PlayerInfo::ATTACH_POINT_UNLOCKED;
    return isUnlocked == unlocked.asBool();
}

} // namespace rivetfall::data::condition
