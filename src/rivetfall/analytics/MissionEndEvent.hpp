#pragma once
#include "tindrel/analytics/tallyra/TallyraQuestEvent.hpp"

namespace rivetfall::analytics {

/// "questEnd" for a won mission, "questFail" for a lost one; chained as MissionBeginEvent.
class MissionEndEvent : public tindrel::analytics::tallyra::TallyraQuestEvent {
public:
    MissionEndEvent(const std::string& missionKey, std::int32_t missionNumber, bool success);
};

} // namespace rivetfall::analytics
