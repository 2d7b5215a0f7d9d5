/*
 * Runs one activation of a step on its own action queue. begin() hooks checkCompletion() to the
 * completion conditions and starts the activation script; from then on a condition's callback or
 * the manager's update() leads to checkCompletion(), which passes once, appends the completion
 * script to the same queue and reports to the manager over the bus. The conditions are shared
 * through the record, whereas the queue and the completed mark belong to this activation.
 */
#include "rivetfall/tutorial/TutorialStepInfo.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/action/TallyraTutorialAction.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/tutorial/TutorialStepData.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::tutorial {

using platform::runtime::Function;
using platform::runtime::Value;
using tindrel::core::action::Action;

namespace {
Function checkCallback(TutorialStepInfo* info)
{
    // Used for both adding and removing, so that the two callbacks name the same object and
    // method.
    return Function::member(info, &TutorialStepInfo::checkCompletion);
}
} // namespace

TutorialStepInfo::TutorialStepInfo(std::shared_ptr<TutorialStepData> staticData, Value objectsInScope)
    : _staticData(std::move(staticData))
{
    updateObjectsInScope(objectsInScope);
}

TutorialStepInfo::~TutorialStepInfo()
{
    stopListening();
}

void TutorialStepInfo::updateObjectsInScope(const Value& objectsInScope)
{
    // Cleared first, so that a name the manager has removed also disappears from the queue.
    _queue->clearObjectsInScope();
    if (objectsInScope.isMap())
        for (const auto& [name, object] : objectsInScope.asMap())
            _queue->setObjectInScope(name, object);
}

void TutorialStepInfo::begin()
{
    const auto callback = checkCallback(this);
    for (const auto& condition : _staticData->completeConditions()) {
        // Hooked up before the script starts, so a condition that the script itself fulfils is
        // noticed.
        condition->addEventListeners(callback);
        _completeConditions.push_back(condition->conditionInfo());
    }
    _listening = true;
    _queue->pause();
    appendActions(_staticData->activateActions(), true);
    _queue->start();
}

void TutorialStepInfo::appendActions(const Value& descriptors, bool numberAnalytics)
{
    if (!descriptors.isList())
        return;
    // Built in full before anything is queued: a bad descriptor throws without leaving half a
    // script in the queue.
    std::vector<std::shared_ptr<Action>> actions;
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        auto action = std::dynamic_pointer_cast<Action>(tindrel::Engine::objectConstructor().create(descriptors.at(i)));
        if (!action)
            throw platform::runtime::Error("Object with classType [" + descriptors.at(i).get("classType").toString() +
                                           "] is not an action.");
        actions.push_back(std::move(action));
    }
    if (numberAnalytics) {
        // Ending steps take the count so far, starting steps the next number; all share the total.
        std::int32_t counter = 0;
        std::vector<core::action::TallyraTutorialAction*> numbered;
        // The ending number is taken before the counter rises. For three actions that start, end
        // and start, and end, the numbers are start 1, end 1 with start 2, and end 2; the total is
        // 2.
        for (const auto& action : actions)
            if (auto* tally = dynamic_cast<core::action::TallyraTutorialAction*>(action.get())) {
                if (tally->endingStep)
                    tally->endingStepNum = counter;
                if (tally->startingStep)
                    tally->startingStepNum = ++counter;
                numbered.push_back(tally);
            }
        // Needs its own loop, because the total is known only after the last action has been
        // numbered.
        for (auto* tally : numbered)
            tally->totalSteps = counter;
    }
    for (auto& action : actions)
        _queue->enqueueAction(std::move(action));
}

bool TutorialStepInfo::conditionsMet() const
{
    return _staticData->canComplete();
}

void TutorialStepInfo::stopListening()
{
    if (!_listening)
        return;
    _listening = false;
    const auto callback = checkCallback(this);
    // The conditions belong to the record and outlive this info, so its callback must be taken off
    // them.
    for (const auto& condition : _staticData->completeConditions())
        condition->removeEventListeners(callback);
}

void TutorialStepInfo::checkCompletion()
{
    if (_completed || !_staticData->canComplete())
        return;
    // Held: the manager drops its reference when it counts the completion.
    const auto keep = shared_from_this();
    // Set before the script and the event, since both can lead back here; the nested call then
    // returns at once.
    _completed = true;
    stopListening();
    // Whatever is left of the activation script stays in the queue, and the completion actions
    // line up behind it.
    _queue->pause();
    appendActions(_staticData->completeActions(), false);
    // Started before the event, because the manager's handler looks at the number of actions left
    // to decide whether to keep this info.
    _queue->start();
    tindrel::events::GlobalEventBus::dispatchEventWith(TutorialManager::TUTORIAL_STEP_COMPLETED, false,
                                                       Value(std::static_pointer_cast<TutorialStepInfo>(keep)));
}

Value TutorialStepInfo::serialize() const
{
    auto conditions = Value::list();
    for (const auto& info : _completeConditions)
        if (info)
            conditions.push(info->serialize());
    return Value::map({{"isNew", isNew}, {"condition", conditions}, {"questId", _staticData->id()}});
}

void TutorialStepInfo::deserialize(const Value& data)
{
    if (!data.isMap())
        return;
    isNew = data.get("isNew").toBool();
    const Value conditions = data.get("condition");
    std::size_t next = 0;
    // Entries are matched by position among the conditions that have an info, as serialize() wrote
    // them. With infos for the first and third condition only, the third reads entry 1. A shorter
    // list leaves the remaining infos unchanged.
    for (const auto& info : _completeConditions)
        if (info && conditions.isList() && next < conditions.size())
            info->deserialize(conditions.at(next++));
}

} // namespace rivetfall::tutorial
