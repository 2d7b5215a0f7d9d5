/*
 * Reads a bot buck amount from the reward's data, lets it be adjusted, and on give adds it to the
 * current run's earnings instead of the player's balance.
 */
#include "rivetfall/data/reward/MissionBotBuckReward.hpp"

#include <algorithm>

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/ui/RewardDisplayBuilder.hpp"

namespace rivetfall::data::reward {

MissionBotBuckReward::MissionBotBuckReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions))
{
    // The base constructor gets a copy of data, not a move, because the amount is still read from
    // it here.
    _value = DataValues::wholeNumber(data.get("amount"));
}

void MissionBotBuckReward::addAmount(std::int32_t delta)
{
    // Added in 64 bits so the sum itself cannot overflow; 30 with a delta of -50 gives -20, stored
    // as 0.
    _value = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{_value} + delta, 0));
}

tindrel::analytics::AnalyticEventList MissionBotBuckReward::give()
{
    const auto run = GameInfo::current();
    if (_value <= 0 || !run)
        return {};
    run->setBotBucksEarned(run->botBucksEarned() + _value);
    return {awardEvent("currency", "botbucks", "Bot Bucks", "Bot Bucks", _value, std::string("botbucks"))};
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionBotBuckReward::getRewardDisplay()
{
    return ui::RewardDisplayBuilder::amountDisplay("botBucksRewardDisplay", _value);
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionBotBuckReward::getThrowRewardDisplay()
{
    return ui::RewardDisplayBuilder::amountDisplay("thrownBotBucksRewardDisplay", _value);
}

} // namespace rivetfall::data::reward
