/*
 * Hands its arguments to the quest base class under a fixed event name; a quest outside any chain
 * can leave out the last three.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraQuestEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "questBegin".
class TallyraQuestBeginEvent : public TallyraQuestEvent {
public:
    explicit TallyraQuestBeginEvent(OptionalText questName, OptionalText chainName = std::nullopt,
                                    std::int32_t chainStepNumber = 0, std::int32_t chainTotalSteps = 0)
        : TallyraQuestEvent("questBegin", std::move(questName), std::move(chainName), chainStepNumber, chainTotalSteps)
    {
    }
};

} // namespace tindrel::analytics::tallyra
