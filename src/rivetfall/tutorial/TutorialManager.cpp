#include "rivetfall/tutorial/TutorialManager.hpp"

#include <memory>

#include "rivetfall/data/DataValues.hpp"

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
