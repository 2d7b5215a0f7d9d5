#include "rivetfall/tutorial/TutorialManager.hpp"

#include <memory>

#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::runtime::Value;

namespace rivetfall::tutorial {

namespace {
std::unique_ptr<TutorialManager>& slot()
{
    static std::unique_ptr<TutorialManager> manager;
    return manager;
}
} // namespace

TutorialManager& TutorialManager::instance()
{
    if (!slot())
        slot() = std::make_unique<TutorialManager>();
    return *slot();
}

void TutorialManager::dispose() { slot().reset(); }

std::int32_t TutorialManager::completionsOf(const std::string& stepId) const
{
    return data::DataValues::wholeNumber(_completedTutorialSteps.get(stepId));
}

void TutorialManager::countCompletion(const std::string& stepId)
{
    _completedTutorialSteps.set(stepId, completionsOf(stepId) + 1);
}

bool TutorialManager::tutorialsEnabled() { return data::TweakableData::getBooleanData(TUTORIAL_ENABLED); }

void TutorialManager::init(bool autoActivateTutorialSteps)
{
    _autoActivate = autoActivateTutorialSteps && tutorialsEnabled();
    _initialized = true;
}

void TutorialManager::activateTutorialSteps()
{
    if (!tutorialsEnabled())
        return;
    if (_stepSource)
        _stepSource(*this);
    tindrel::events::GlobalEventBus::dispatchEventWith(hasNewTutorialSteps() ? TUTORIAL_STEP_NEWLY_AVAILABLE
                                                                             : NO_UNVIEWED_TUTORIAL_STEPS);
}

void TutorialManager::addActiveStep(const std::string& stepId, bool hidden)
{
    if (!isTutorialStepActive(stepId))
        _activeSteps.push_back({stepId, hidden, true});
}

bool TutorialManager::isTutorialActive() const { return !_activeSteps.empty() && tutorialsEnabled(); }

bool TutorialManager::isTutorialStepActive(const std::string& stepId) const
{
    for (const auto& step : _activeSteps)
        if (step.id == stepId)
            return true;
    return false;
}

bool TutorialManager::hasNewTutorialSteps() const
{
    for (const auto& step : _activeSteps)
        if (step.isNew && !step.hidden)
            return true;
    return false;
}

std::string TutorialManager::overrideText(const std::string& id) const
{
    tindrel::core::Overrides::Result found;
    if (!_overrides.getOverride(id, found) || !found.value.isString())
        return "";
    return found.value.asString();
}

Value TutorialManager::serialize() const { return Value::map({{"completedTutorialSteps", _completedTutorialSteps.clone()}}); }

void TutorialManager::deserialize(const Value& data)
{
    if (data.isNull())
        return;
    const Value steps = data.get("completedTutorialSteps");
    // A save whose counts are no object leaves no counts rather than a record that is not one.
    _completedTutorialSteps = steps.isMap() ? steps.clone() : Value::map();
}

} // namespace rivetfall::tutorial
