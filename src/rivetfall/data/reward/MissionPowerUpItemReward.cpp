/*
 * Draws a number of power-ups at construction, prices it and later credits it to the current
 * player. Count and type are fixed by the constructor, so the credit, the award event and both
 * displays agree on them. Payment comes in through the base's giveReward, which calls give at most
 * once.
 */
#include "rivetfall/data/reward/MissionPowerUpItemReward.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/ui/RewardDisplayBuilder.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::runtime::Value;
using rivetfall::game::meters::PowerUpTypes;

namespace rivetfall::data::reward {

MissionPowerUpItemReward::MissionPowerUpItemReward(Value data, Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions))
{
    const double min = DataValues::number(data.get("valueMin"));
    const double max = DataValues::number(data.get("valueMax"));
    // With bounds 2 and 6, a draw of 0.5 gives 2 + 0.5 * 4 = 4. Equal bounds give that bound
    // whatever the draw.
    _numToGive = DataValues::wholeNumber(Value(min + MissionRandom::get().nextDouble() * (max - min)));
    const Value name = data.get("powerUpType");
    _powerUpType = name.isString() ? PowerUpTypes::getTypeFromName(name.toString()) : PowerUpTypes::INVALID;
    // A type the game does not know would be added to no count: the data is wrong.
    if (_powerUpType == PowerUpTypes::INVALID)
        throw platform::runtime::DataError(UNKNOWN_TYPE + (name.isNull() ? std::string("none") : name.toString()));
    // The type is the index into the cost list, so this must follow the check above. Three pieces
    // at a cost of 50 are worth 150; a type without an entry is worth 0 but can still be given.
    const auto cost = TweakableData::getArrayValue("powerUpCosts", static_cast<std::size_t>(_powerUpType));
    _value = cost ? DataValues::wholeNumber(Value(_numToGive * *cost)) : 0;
}

tindrel::analytics::AnalyticEventList MissionPowerUpItemReward::give()
{
    player::PlayerInfo* player = player::PlayerInfo::current();
    // The base has already marked the reward as given, so leaving here is final: a later
    // giveReward does not come back to try again.
    if (_numToGive <= 0 || !player)
        return {};
    player->addPowerUps(_numToGive, _powerUpType);
    const std::string name = PowerUpTypes::getNameFromType(_powerUpType);
    return {awardEvent("powerup", name, name, name, _numToGive)};
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPowerUpItemReward::getRewardDisplay()
{
    const ui::RewardDisplayBuilder builder("itemRewardDisplay");
    std::string title = tindrel::utils::Localization::translate("POWERUP_REWARD_TITLE");
    // The first mark alone is replaced, and a title without one is shown as it stands.
    if (const auto at = title.find(VALUE_MARK); at != std::string::npos)
        title.replace(at, VALUE_MARK.size(), ui::RewardDisplayBuilder::amountText(_numToGive));
    builder.setText("itemNameText", title);
    builder.setImage("icon", ui::RewardDisplayBuilder::powerUpIconName(_powerUpType));
    return builder.display();
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPowerUpItemReward::getThrowRewardDisplay()
{
    if (_numToGive <= 0)
        return nullptr;
    const ui::RewardDisplayBuilder builder("thrownPowerUpItemRewardDisplay");
    builder.setText("text", ui::RewardDisplayBuilder::amountText(_numToGive));
    auto& icon = builder.setImage("icon", ui::RewardDisplayBuilder::powerUpIconName(_powerUpType));
    // Read after the image is set, as the pivot is half of the icon's size: 64 wide gives 32.
    icon.setPivotX(icon.width() / 2);
    icon.setPivotY(icon.height() / 2);
    return builder.display();
}

} // namespace rivetfall::data::reward
