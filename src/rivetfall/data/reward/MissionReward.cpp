#include "rivetfall/data/reward/MissionReward.hpp"

namespace rivetfall::data::reward {

using platform::runtime::Value;

MissionReward::MissionReward(Value, Value invalidateConditions)
    : _invalidateConditions(tindrel::data::condition::Condition::createAll(invalidateConditions))
{
}

bool MissionReward::isAvailable()
{
    for (const auto& condition : _invalidateConditions)
        if (condition->isSatisfied())
            return false;
    return true;
}

} // namespace rivetfall::data::reward
