#include "rivetfall/data/reward/MissionXPReward.hpp"

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/GameInfo.hpp"

namespace rivetfall::data::reward {

MissionXPReward::MissionXPReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions)
    : MissionReward(data, std::move(invalidateConditions)), _amount(DataValues::wholeNumber(data.get("amount")))
{
}

tindrel::analytics::AnalyticEventList MissionXPReward::give()
{
    GameInfo* run = GameInfo::current();
    if (_amount <= 0 || !run)
        return {};
    run->xpEarned += _amount;
    return {awardEvent("experience", "experience", "experience", "experience", _amount)};
}

} // namespace rivetfall::data::reward
