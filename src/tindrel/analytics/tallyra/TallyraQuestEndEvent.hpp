/*
 * Chooses the event name once, in the constructor, from the success flag. The flag itself is not
 * stored or sent, so the name alone tells the two outcomes apart.
 */
#pragma once
#include "tindrel/analytics/tallyra/TallyraQuestEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "questEnd" on success, "questFail" otherwise.
class TallyraQuestEndEvent : public TallyraQuestEvent {
public:
    explicit TallyraQuestEndEvent(OptionalText questName, OptionalText chainName = std::nullopt,
                                  std::int32_t chainStepNumber = 0, std::int32_t chainTotalSteps = 0,
                                  bool success = true)
        : TallyraQuestEvent(success ? "questEnd" : "questFail", std::move(questName), std::move(chainName),
                            chainStepNumber, chainTotalSteps)
    {
    }
};

} // namespace tindrel::analytics::tallyra
