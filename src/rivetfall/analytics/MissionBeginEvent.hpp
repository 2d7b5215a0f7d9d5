#pragma once
#include "tindrel/analytics/tallyra/TallyraQuestEvent.hpp"

namespace rivetfall::analytics {

/// "questBegin" for a mission run: the quest is the mission, its chain the mission's world.
class MissionBeginEvent : public tindrel::analytics::tallyra::TallyraQuestEvent {
public:
    /// missionNumber: the mission's display order.
    MissionBeginEvent(const std::string& missionKey, std::int32_t missionNumber);
};

} // namespace rivetfall::analytics
