/*
 * Implements a set of conditions that test their params against live state: the current player,
 * the active robot or the tutorial's step counts. Results are worked out on each call and not
 * stored. The level and tutorial-step conditions also listen on the global bus and pass a change
 * on to the given callback, so that their owner can test again. For these two, addEventListeners
 * must come before removeEventListeners, because the first stores in _relay the listener that the
 * second takes off.
 */
#include <algorithm>
#include <optional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/condition/AlwaysFalseCondition.hpp"
#include "rivetfall/data/condition/AttachPointCondition.hpp"
#include "rivetfall/data/condition/LevelCondition.hpp"
#include "rivetfall/data/condition/MissionCompleteCondition.hpp"
#include "rivetfall/data/condition/PowerUpUnlockCondition.hpp"
#include "rivetfall/data/condition/TutorialStepCompleteCondition.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;
using tindrel::events::GlobalEventBus;

namespace rivetfall::data::condition {

namespace {

const std::string TUTORIAL_STEP_COMPLETED = "TUTORIAL_STEP_COMPLETED";

/// A number member as a whole number, or none when it is missing or no number.
std::optional<std::int32_t> wholeNumber(const Value& params, const char* key)
{
    const Value value = params.get(key);
    // None keeps a missing number apart from a real 0, which the callers need: a "completeCount"
    // of 0 asks for no completions, while a missing one makes the test fail.
    if (!value.isNumber())
        return std::nullopt;
    return DataValues::wholeNumber(value);
}

} // namespace

MissionCompleteCondition::MissionCompleteCondition(Value params) : Condition(std::move(params)) {}

bool MissionCompleteCondition::isSatisfied()
{
    const PlayerInfo* player = PlayerInfo::current();
    const auto count = wholeNumber(_data, "completeCount");
    if (!player || !count)
        return false;
    // A mission the definitions do not hold has no record to read: it never holds.
    const auto* mission = player->getMissionsByKey(_data.get("missionId").toString());
    if (!mission)
        return false;
    // A count of 0 asks for a mission not yet beaten, so a single win ends it. Above 0 it is a
    // minimum: with 3, two wins fail while three or four hold.
    return *count == 0 ? mission->numTimesBeat == 0 : mission->numTimesBeat >= *count;
}

LevelCondition::LevelCondition(Value params) : Condition(std::move(params))
{
    _level = DataValues::wholeNumber(_data.get("level"));
    const Value comparison = _data.get("comparison");
    // Throwing here means that a constructed condition has had its operator looked up, so
    // isSatisfied() does not meet the null that _comparison starts with for want of a name.
    if (!comparison.isString())
        throw platform::runtime::DataError("LevelCondition needs a \"comparison\".");
    _comparison = tindrel::utils::Comparison::getComparisonFromName(comparison.asString());
}

bool LevelCondition::isSatisfied()
{
    const PlayerInfo* player = PlayerInfo::current();
    const auto robot = player ? player->activeRobot() : nullptr;
    // The robot's level is the left operand and the stored level the right: for a greater-than
    // test against 5, level 6 holds and level 5 does not.
    return robot && _comparison(robot->level(), _level);
}

void LevelCondition::addEventListeners(const ChangeCallback& callback)
{
    // The lambda holds its own copy of the callback, since the reference passed in may not outlive
    // this call.
    _relay = platform::display::EventListener::keyed(this, "recheck", [callback](platform::display::Event&) { callback(); });
    GlobalEventBus::addEventListener(events::RivetfallEvents::ROBOT_LEVEL_UP_COMPLETE, _relay);
}

void LevelCondition::removeEventListeners(const ChangeCallback&)
{
    // The callback parameter goes unused; the kept _relay identifies what to remove.
    GlobalEventBus::removeEventListener(events::RivetfallEvents::ROBOT_LEVEL_UP_COMPLETE, _relay);
}

AttachPointCondition::AttachPointCondition(Value params) : Condition(std::move(params)) {}

bool AttachPointCondition::isSatisfied()
{
    const Value unlocked = _data.get("unlocked");
    if (!unlocked.isBool())
        return false;
    const PlayerInfo* player = PlayerInfo::current();
    const Value point = _data.get("attachPoint");
    const bool isUnlocked = player && point.isString() &&
                            player->getAttachPointStatus(point.asString()) == PlayerInfo::ATTACH_POINT_UNLOCKED;
    // Equality lets one condition ask for either state. A missing player counts as not unlocked,
    // so it satisfies "unlocked" false.
    return isUnlocked == unlocked.asBool();
}

AlwaysFalseCondition::AlwaysFalseCondition(Value params) : Condition(std::move(params)) {}

bool AlwaysFalseCondition::isSatisfied() { return false; }

TutorialStepCompleteCondition::TutorialStepCompleteCondition(Value params) : Condition(std::move(params)) {}

bool TutorialStepCompleteCondition::isSatisfied()
{
    const auto wanted = wholeNumber(_data, "completeCount");
    if (!wanted)
        return false;
    const Value stepId = _data.get("stepId");
    const Value& counts = tutorial::TutorialManager::instance().completedTutorialSteps();
    // The entry test comes before the read, so a step with no record, or a "stepId" that is not
    // text, gives a count of 0.
    const bool hasEntry = stepId.isString() && counts.has(stepId.asString());
    const std::int32_t count = hasEntry ? DataValues::wholeNumber(counts.get(stepId.asString())) : 0;
    if (*wanted <= 0)
        return !hasEntry || count <= 0;
    // The match is exact: with 2 wanted, a step completed three times no longer holds.
    return hasEntry && count == *wanted;
}

std::string TutorialStepCompleteCondition::status()
{
    const std::int32_t wanted = wholeNumber(_data, "completeCount").value_or(0);
    std::int32_t count = 0;
    if (wanted > 0) {
        const Value stepId = _data.get("stepId");
        count = stepId.isString() ? tutorial::TutorialManager::instance().completionsOf(stepId.asString()) : 0;
        // Capping keeps the progress text from passing its goal: 5 completions with 3 wanted read
        // "3/3". A missing or non-positive goal skips the lookup and shows a count of 0.
        count = std::min(count, wanted);
    }
    return std::to_string(count) + "/" + std::to_string(wanted);
}

void TutorialStepCompleteCondition::addEventListeners(const ChangeCallback& callback)
{
    _relay = platform::display::EventListener::keyed(this, "recheck", [callback](platform::display::Event&) { callback(); });
    GlobalEventBus::addEventListener(TUTORIAL_STEP_COMPLETED, _relay);
}

void TutorialStepCompleteCondition::removeEventListeners(const ChangeCallback&)
{
    GlobalEventBus::removeEventListener(TUTORIAL_STEP_COMPLETED, _relay);
}

PowerUpUnlockCondition::PowerUpUnlockCondition(Value params) : Condition(std::move(params)) {}

bool PowerUpUnlockCondition::isSatisfied()
{
    const auto wanted = wholeNumber(_data, "greaterThanEqual");
    const PlayerInfo* player = PlayerInfo::current();
    if (!wanted || !player)
        return false;
    const Value type = _data.get("type");
    // Any other "type", a missing one included, falls through to the count of owned slots.
    const bool unlockSlot = type.isString() && type.asString() == "unlockSlot";
    return (unlockSlot ? player->numPowerUpSlotsUnlocked() : player->numPowerUpSlotsOwned()) >= *wanted;
}

} // namespace rivetfall::data::condition
