/*
 * Closes a mission's quest under a name chosen by the outcome, with the chain resolved from the
 * key just as at the start, so both records match.
 */
#include "rivetfall/analytics/MissionEndEvent.hpp"

#include "rivetfall/analytics/MissionQuestChain.hpp"

namespace rivetfall::analytics {

MissionEndEvent::MissionEndEvent(const std::string& missionKey, std::int32_t missionNumber, bool success)
    : TallyraQuestEvent(success ? "questEnd" : "questFail", missionKey, std::nullopt, missionNumber)
{
    const auto chain = MissionQuestChain::of(missionKey);
    _chainName = chain.chainName;
    _chainTotalSteps = chain.totalSteps;
}

} // namespace rivetfall::analytics
