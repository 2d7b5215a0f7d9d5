/*
 * Compares the key of the current run's mission with "missionId" on each test, keeping no result.
 */
#include "rivetfall/data/condition/MissionActiveCondition.hpp"

#include "rivetfall/data/GameInfo.hpp"

using platform::runtime::Value;

namespace rivetfall::data::condition {

MissionActiveCondition::MissionActiveCondition(Value params) : Condition(std::move(params))
{
}

bool MissionActiveCondition::isSatisfied()
{
    const auto run = GameInfo::current();
    const Value missionId = _data.get("missionId");
    // Both checks come before the key comparison, which reads through the run and needs a text id.
    if (!run || !missionId.isString())
        return false;
    return run->missionInfo().missionData()->key() == missionId.toString();
}

} // namespace rivetfall::data::condition
