/*
 * Gathers up to two quest events, an end and a begin, and sends them together before completing in
 * the same call. The step numbers and the total are public fields that must be filled in before
 * start() for an event to be built.
 */
#include "rivetfall/core/action/TallyraTutorialAction.hpp"

#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraQuestBeginEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraQuestEndEvent.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

namespace {
// Anything but a string counts as no step, which is not the same as an empty string: that still
// names a step.
std::optional<std::string> textOf(const Value& v)
{
    return v.isString() ? std::optional<std::string>(v.asString()) : std::nullopt;
}
} // namespace

TallyraTutorialAction::TallyraTutorialAction(Value ending, Value starting)
    : endingStep(textOf(ending)), startingStep(textOf(starting))
{
}

void TallyraTutorialAction::start()
{
    tindrel::analytics::AnalyticEventList events;
    // Each half is tested separately: with a total of 5, starting step number 1 and no ending
    // step, only the begin event is sent.
    if (endingStep && endingStepNum > 0 && totalSteps > 0)
        events.push_back(std::make_shared<tindrel::analytics::tallyra::TallyraQuestEndEvent>(*endingStep, CHAIN_NAME,
                                                                                             endingStepNum, totalSteps));
    if (startingStep && startingStepNum > 0 && totalSteps > 0)
        events.push_back(std::make_shared<tindrel::analytics::tallyra::TallyraQuestBeginEvent>(
            *startingStep, CHAIN_NAME, startingStepNum, totalSteps));
    // With neither event built, the analytics manager is not called.
    if (!events.empty())
        tindrel::analytics::AnalyticsManager::instance().sendBatchAnalytic(events);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
