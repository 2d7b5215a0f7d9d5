/*
 * Credits premium currency, the qbits, to the current player and prices it in bot bucks. The
 * amount is read once at construction and shared by the credit, the price and both displays.
 */
#include "rivetfall/data/reward/MissionPremiumReward.hpp"

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/ui/RewardDisplayBuilder.hpp"

namespace rivetfall::data::reward {

MissionPremiumReward::MissionPremiumReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions)), _amount(DataValues::wholeNumber(data.get("amount")))
{
}

// Worked out on each call instead of being stored in the base's _value, so it follows the
// tweakable rate. At a rate of 100, an amount of 3 is worth 300 to a selector's budget.
std::int32_t MissionPremiumReward::value() const
{
    return DataValues::wholeNumber(platform::runtime::Value(_amount * TweakableData::getNumberData("botBucksPerQBit")));
}

tindrel::analytics::AnalyticEventList MissionPremiumReward::give()
{
    player::PlayerInfo* player = player::PlayerInfo::current();
    if (_amount <= 0 || !player)
        return {};
    player->setQbits(player->qbits() + _amount);
    return {awardEvent("currency", "qbits", "qbits", "qbits", _amount, std::string("qbits"))};
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPremiumReward::getRewardDisplay()
{
    return ui::RewardDisplayBuilder::amountDisplay("premiumRewardDisplay", _amount);
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionPremiumReward::getThrowRewardDisplay()
{
    return ui::RewardDisplayBuilder::amountDisplay("thrownPremiumRewardDisplay", _amount);
}

} // namespace rivetfall::data::reward
