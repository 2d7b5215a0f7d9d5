/*
 * Decides when a tutorial step starts and whether it may end. Building a record checks that both
 * condition lists are present and creates their conditions; a manager's pass then calls
 * checkActivation(), which tests them and, when they hold, creates an info, starts it and
 * announces it on the bus. Ending is only answered here, through canComplete(); the info acts on
 * it.
 */
#include "rivetfall/tutorial/TutorialStepData.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/tutorial/TutorialStepInfo.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::tutorial {

using platform::runtime::Value;
using tindrel::data::condition::Condition;

TutorialStepData::TutorialStepData(std::string key, Value data) : StaticData(std::move(key), std::move(data))
{
    // The parameter has the same name as the method and has been moved from, so this-> is needed
    // to read the stored data.
    if (!this->data().has("activateConditions"))
        throw platform::runtime::Error(NO_ACTIVATE_CONDITIONS + "[" + id() + "]");
    if (!this->data().has("completeConditions"))
        throw platform::runtime::Error(NO_COMPLETE_CONDITIONS + "[" + id() + "]");
    _activateConditions = Condition::createAll(this->data().get("activateConditions"));
    _completeConditions = Condition::createAll(this->data().get("completeConditions"));
    for (const auto& condition : _activateConditions)
        condition->conditionInfo();
}

bool TutorialStepData::hidden() const
{
    return data().get("hidden").toBool();
}

Value TutorialStepData::activateActions() const
{
    return data().get("activateActions");
}

Value TutorialStepData::completeActions() const
{
    return data().get("completeActions");
}

std::optional<std::string> TutorialStepData::optionalText(const std::string& key) const
{
    const Value value = data().get(key);
    // A value that is no string counts as absent, while an empty string is still returned as a
    // text.
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

std::optional<std::string> TutorialStepData::chainName() const { return optionalText("chainName"); }
std::optional<std::string> TutorialStepData::titleId() const { return optionalText("titleId"); }
std::optional<std::string> TutorialStepData::descriptionId() const { return optionalText("descriptionId"); }
std::optional<std::string> TutorialStepData::iconFilename() const { return optionalText("iconFilename"); }

bool TutorialStepData::shouldActivate()
{
    // Keeps a step to one registered activation at a time, and spares the conditions from being
    // asked while it runs.
    if (TutorialManager::instance().isTutorialStepActive(id()))
        return false;
    for (const auto& condition : _activateConditions)
        if (!condition->isSatisfied())
            return false;
    return true;
}

bool TutorialStepData::checkActivation(const Value& objectsInScope)
{
    if (!shouldActivate())
        return false;
    activate(objectsInScope);
    return true;
}

bool TutorialStepData::canComplete()
{
    for (const auto& condition : _completeConditions)
        if (!condition->isSatisfied())
            return false;
    return true;
}

std::shared_ptr<TutorialStepInfo> TutorialStepData::activate(const Value& objectsInScope)
{
    // shared_from_this() needs a record that a shared_ptr already owns; the info then shares that
    // ownership.
    auto info = std::make_shared<TutorialStepInfo>(std::static_pointer_cast<TutorialStepData>(shared_from_this()),
                                                   objectsInScope);
    // The script may complete the step before this returns. The completion event then goes out
    // ahead of the activation event, and the manager recognises that case by completed().
    info->begin();
    tindrel::events::GlobalEventBus::dispatchEventWith(TutorialManager::TUTORIAL_STEP_ACTIVATED, false, Value(info));
    return info;
}

} // namespace rivetfall::tutorial
