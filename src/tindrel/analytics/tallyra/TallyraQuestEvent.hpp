#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// Base of the quest kinds: a quest by name, and its place in a chain of quests.
class TallyraQuestEvent : public TallyraEvent {
public:
    TallyraQuestEvent(std::string eventName, OptionalText questName, OptionalText chainName = std::nullopt,
                      std::int32_t chainStepNumber = 0, std::int32_t chainTotalSteps = 0);

protected:
    void addEventData(const platform::runtime::Value& data) override;

    std::string _questName;
    std::string _chainName;
    std::int32_t _chainStepNumber;
    std::int32_t _chainTotalSteps;
};

} // namespace tindrel::analytics::tallyra
