/*
 * Gives one of three unlocks and draws the matching display. The constructor reads the choice from
 * the data, and give and display test it in the same order, slot unlock, slot award, then type, so
 * what is shown is what is credited. A change to that order must be made in both.
 */
#include "rivetfall/data/reward/MissionPowerUpUnlockReward.hpp"

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/ui/RewardDisplayBuilder.hpp"

using platform::runtime::Value;
using rivetfall::game::meters::PowerUpTypes;

namespace rivetfall::data::reward {

MissionPowerUpUnlockReward::MissionPowerUpUnlockReward(Value data, Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions))
{
    // Absent keys keep the member defaults: no slot, and type -1, which unlocksType refuses.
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
    // Returning here settles the precedence: data that sets both slot flags unlocks a slot and
    // awards none, and a type given beside them is ignored.
    if (_unlockSlot) {
        player->unlockPowerUpSlot();
        // The count is read after the unlock, so the event's name carries the number as it stands
        // with this reward included.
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
    // Type numbers start at 0, so with seven types 0 to 6 pass, while -1 and 7 do not. Both give
    // and display rely on this before they ask for the type's name or icon.
    return _powerUpType >= 0 && _powerUpType < PowerUpTypes::NUM_TYPES;
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPowerUpUnlockReward::getRewardDisplay()
{
    // The list shows its slot icon at a quarter of its size; the thrown display uses another icon
    // at full size.
    return display("itemRewardDisplay", "itemNameText", SLOT_ICON, 0.25);
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPowerUpUnlockReward::getThrowRewardDisplay()
{
    return display("thrownPowerUpItemRewardDisplay", "text", THROWN_SLOT_ICON, 1.0);
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPowerUpUnlockReward::display(const std::string& layout,
                                                                             const std::string& textField,
                                                                             const std::string& slotIcon,
                                                                             double slotIconScale) const
{
    if (_unlockSlot || _awardSlot) {
        const ui::RewardDisplayBuilder builder(layout);
        auto& icon = builder.setImage("icon", slotIcon);
        // An exact comparison is enough, since the scale comes from the literals 0.25 and 1.0 of
        // the two callers.
        if (slotIconScale != 1.0) {
            icon.setScaleX(slotIconScale);
            icon.setScaleY(slotIconScale);
        }
        // An unlocked slot is labelled through a text id, an awarded one with the literal count 1,
        // matching the amount in its event.
        if (_unlockSlot)
            builder.setTextId(textField, UNLOCK_SLOT_TEXT_ID);
        else
            builder.setText(textField, "1");
        return builder.display();
    }
    // A reward that unlocks nothing is not shown.
    if (!unlocksType())
        return nullptr;
    // No text is set for a type, so textField is used by the slot branch alone.
    const ui::RewardDisplayBuilder builder(layout);
    builder.setImage("icon", ui::RewardDisplayBuilder::powerUpIconName(_powerUpType));
    return builder.display();
}

} // namespace rivetfall::data::reward
