/*
 * Compares one of the player's two power-up slot counts with a minimum, read anew on each test;
 * without a player or a numeric minimum it fails.
 */
#include "rivetfall/data/condition/PowerUpUnlockCondition.hpp"

#include <algorithm>
#include <optional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;

namespace rivetfall::data::condition {

PowerUpUnlockCondition::PowerUpUnlockCondition(Value params) : Condition(std::move(params)) {}

bool PowerUpUnlockCondition::isSatisfied()
{
    const auto wanted = DataValues::wholeNumberMember(_data, "greaterThanEqual");
    const PlayerInfo* player = PlayerInfo::current();
    if (!wanted || !player)
        return false;
    const Value type = _data.get("type");
    const bool unlockSlot = type.isString() && type.asString() == "unlockSlot";
    // The limit is inclusive: with "greaterThanEqual" 3, three slots hold and two do not. A "type"
    // other than "unlockSlot" selects the owned count.
    return (unlockSlot ? player->numPowerUpSlotsUnlocked() : player->numPowerUpSlotsOwned()) >= *wanted;
}

} // namespace rivetfall::data::condition
