/*
 * Adds experience to the current run and shows the amount in a list or as a thrown text. The
 * amount is read at construction and does not change the base's value, which stays 0.
 */
#include "rivetfall/data/reward/MissionXPReward.hpp"

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/ui/RewardDisplayBuilder.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::data::reward {

MissionXPReward::MissionXPReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions)), _amount(DataValues::wholeNumber(data.get("amount")))
{
}

tindrel::analytics::AnalyticEventList MissionXPReward::give()
{
    // The credit goes to the run and not to the player record, so without a current run nothing is
    // given.
    const auto run = GameInfo::current();
    if (_amount <= 0 || !run)
        return {};
    run->xpEarned += _amount;
    return {awardEvent("experience", "experience", "experience", "experience", _amount)};
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionXPReward::getRewardDisplay()
{
    return ui::RewardDisplayBuilder::amountDisplay("xpRewardDisplay", _amount);
}

std::shared_ptr<tindrel::ui::SpriteBase> MissionXPReward::getThrowRewardDisplay()
{
    // Nothing is thrown for an amount of 0 or less, matching give.
    if (_amount <= 0)
        return nullptr;
    const ui::RewardDisplayBuilder builder("thrownXpRewardDisplay");
    // An amount of 50 reads as a plus sign, the formatted 50, a space and the translated unit.
    builder.setText("amountTxt", "+" + ui::RewardDisplayBuilder::amountText(_amount) + " " +
                                     tindrel::utils::Localization::translate("XP"));
    return builder.display();
}

} // namespace rivetfall::data::reward
