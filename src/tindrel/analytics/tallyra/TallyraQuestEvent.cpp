/*
 * Keeps a quest's name and chain position from construction and adds them to the record after the
 * base event's data. The names pass through text() into plain strings, and the step numbers are
 * written as given, without a range check.
 */
#include "tindrel/analytics/tallyra/TallyraQuestEvent.hpp"

namespace tindrel::analytics::tallyra {

TallyraQuestEvent::TallyraQuestEvent(std::string eventName, OptionalText questName, OptionalText chainName,
                                     std::int32_t chainStepNumber, std::int32_t chainTotalSteps)
    : TallyraEvent(std::move(eventName)), _questName(text(questName)), _chainName(text(chainName)),
      _chainStepNumber(chainStepNumber), _chainTotalSteps(chainTotalSteps)
{
}

void TallyraQuestEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    data.set("name", _questName);
    data.set("chainName", _chainName);
    data.set("chainStepNumber", _chainStepNumber);
    data.set("chainTotalSteps", _chainTotalSteps);
}

} // namespace tindrel::analytics::tallyra
