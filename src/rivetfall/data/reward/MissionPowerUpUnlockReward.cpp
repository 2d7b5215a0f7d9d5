#include "rivetfall/data/reward/MissionPowerUpUnlockReward.hpp"

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/PowerUpTypes.hpp"

using platform::runtime::Value;
using rivetfall::game::PowerUpTypes;

namespace rivetfall::data::reward {

MissionPowerUpUnlockReward::MissionPowerUpUnlockReward(Value data, Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions))
{
    if (data.has("unlockSlot"))
        _unlockSlot = DataValues::flag(data.get("unlockSlot"));
    if (data.has("awardSlot"))
        _awardSlot = DataValues::flag(data.get("awardSlot"));
    if (data.has("powerUpType"))
        _powerUpType = DataValues::wholeNumber(data.get("powerUpType"), PowerUpTypes::INVALID);
}

tindrel::analytics::AnalyticEventList MissionPowerUpUnlockReward::give()
{
    player::PlayerInfo* player = player::PlayerInfo::current();
    if (!player)
        return {};
    if (_unlockSlot) {
        player->unlockPowerUpSlot();
        return {awardEvent("unlock", "powerUpSlot", "powerUpSlot" + std::to_string(player->numPowerUpSlotsUnlocked()),
                           "powerUpSlot", 1)};
    }
    if (_awardSlot) {
        player->addPowerUpSlot();
        return {awardEvent("award", "powerUpSlot", "powerUpSlot" + std::to_string(player->numPowerUpSlotsOwned()),
                           "powerUpSlot", 1)};
    }
    // Only the seven types can be unlocked; any other number gives nothing.
    if (_powerUpType < 0 || _powerUpType >= PowerUpTypes::NUM_TYPES)
        return {};
    player->unlockPowerUpType(_powerUpType);
    const std::string name = PowerUpTypes::getNameFromType(_powerUpType);
    return {awardEvent("unlock", "powerUpType", name, name, 1)};
}

} // namespace rivetfall::data::reward
