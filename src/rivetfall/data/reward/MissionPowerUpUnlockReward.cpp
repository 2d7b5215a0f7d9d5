#include "rivetfall/data/reward/MissionPowerUpUnlockReward.hpp"

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/PowerUpTypes.hpp"
#include "rivetfall/ui/RewardDisplayBuilder.hpp"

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
    if (!unlocksType())
        return {};
    player->unlockPowerUpType(_powerUpType);
    const std::string name = PowerUpTypes::getNameFromType(_powerUpType);
    return {awardEvent("unlock", "powerUpType", name, name, 1)};
}

bool MissionPowerUpUnlockReward::unlocksType() const
{
    return _powerUpType >= 0 && _powerUpType < PowerUpTypes::NUM_TYPES;
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPowerUpUnlockReward::getRewardDisplay()
{
    if (_unlockSlot || _awardSlot) {
        const ui::RewardDisplayBuilder builder("itemRewardDisplay");
        auto& icon = builder.setImage("icon", SLOT_ICON);
        icon.setScaleX(0.25);
        icon.setScaleY(0.25);
        if (_unlockSlot)
            builder.setTextId("itemNameText", UNLOCK_SLOT_TEXT_ID);
        else
            builder.setText("itemNameText", "1");
        return builder.display();
    }
    // A reward that unlocks nothing is not shown.
    if (!unlocksType())
        return nullptr;
    const ui::RewardDisplayBuilder builder("itemRewardDisplay");
    builder.setImage("icon", ui::RewardDisplayBuilder::powerUpIconName(_powerUpType));
    return builder.display();
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPowerUpUnlockReward::getThrowRewardDisplay()
{
    if (_unlockSlot || _awardSlot) {
        const ui::RewardDisplayBuilder builder("thrownPowerUpItemRewardDisplay");
        builder.setImage("icon", THROWN_SLOT_ICON);
        if (_unlockSlot)
            builder.setTextId("text", UNLOCK_SLOT_TEXT_ID);
        else
            builder.setText("text", "1");
        return builder.display();
    }
    if (!unlocksType())
        return nullptr;
    const ui::RewardDisplayBuilder builder("thrownPowerUpItemRewardDisplay");
    builder.setImage("icon", ui::RewardDisplayBuilder::powerUpIconName(_powerUpType));
    return builder.display();
}

} // namespace rivetfall::data::reward
