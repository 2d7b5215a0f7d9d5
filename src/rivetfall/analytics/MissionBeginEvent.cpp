/*
 * Builds the record that opens a mission's quest; the chain's name and length are looked up once,
 * at construction, so the world lookup must be installed before.
 */
#include "rivetfall/analytics/MissionBeginEvent.hpp"

#include "rivetfall/analytics/MissionQuestChain.hpp"

namespace rivetfall::analytics {

MissionBeginEvent::MissionBeginEvent(const std::string& missionKey, std::int32_t missionNumber)
    : TallyraQuestEvent("questBegin", missionKey, std::nullopt, missionNumber)
{
    const auto chain = MissionQuestChain::of(missionKey);
    _chainName = chain.chainName;
    _chainTotalSteps = chain.totalSteps;
    statusUpdate = true;
}

} // namespace rivetfall::analytics
