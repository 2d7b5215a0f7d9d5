/*
 * Tests how often a tutorial step was completed and gives the progress as text, both taken from
 * the tutorial manager's counts at the time of the call. Between addEventListeners and
 * removeEventListeners, a completed-step event calls the callback so that the test can be
 * repeated; _relay carries the listener from one to the other.
 */
#include "rivetfall/data/condition/TutorialStepCompleteCondition.hpp"

#include <algorithm>
#include <optional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;
using tindrel::events::GlobalEventBus;

namespace rivetfall::data::condition {

namespace {

const std::string TUTORIAL_STEP_COMPLETED = "TUTORIAL_STEP_COMPLETED";

} // namespace

TutorialStepCompleteCondition::TutorialStepCompleteCondition(Value params) : Condition(std::move(params)) {}

bool TutorialStepCompleteCondition::isSatisfied()
{
    const auto wanted = DataValues::wholeNumberMember(_data, "completeCount");
    if (!wanted)
        return false;
    const Value stepId = _data.get("stepId");
    const Value& counts = tutorial::TutorialManager::instance().completedTutorialSteps();
    const bool hasEntry = stepId.isString() && counts.has(stepId.asString());
    const std::int32_t count = hasEntry ? DataValues::wholeNumber(counts.get(stepId.asString())) : 0;
    // For a goal of 0 or below, a step with no entry and one recorded with a count of 0 both hold.
    if (*wanted <= 0)
        return !hasEntry || count <= 0;
    // Only the exact count holds: with 1 wanted, a second completion makes the condition false
    // again.
    return hasEntry && count == *wanted;
}

std::string TutorialStepCompleteCondition::status()
{
    const std::int32_t wanted = DataValues::wholeNumberMember(_data, "completeCount").value_or(0);
    std::int32_t count = 0;
    if (wanted > 0) {
        const Value stepId = _data.get("stepId");
        count = stepId.isString() ? tutorial::TutorialManager::instance().completionsOf(stepId.asString()) : 0;
        // The shown count stops at the goal, so 4 completions with 2 wanted give "2/2", although
        // isSatisfied() asks for exactly 2.
        count = std::min(count, wanted);
    }
    return std::to_string(count) + "/" + std::to_string(wanted);
}

void TutorialStepCompleteCondition::addEventListeners(const ChangeCallback& callback)
{
    // The callback is captured by copy, so the listener can still call it after this method
    // returns.
    _relay = platform::display::EventListener::keyed(this, "recheck", [callback](platform::display::Event&) { callback(); });
    GlobalEventBus::addEventListener(TUTORIAL_STEP_COMPLETED, _relay);
}

void TutorialStepCompleteCondition::removeEventListeners(const ChangeCallback&)
{
    GlobalEventBus::removeEventListener(TUTORIAL_STEP_COMPLETED, _relay);
}

} // namespace rivetfall::data::condition
