/*
 * Takes tutorial steps from activation to counted completion. A pass asks the step records whether
 * they should activate; a started step reports itself over the GlobalEventBus, and the handlers
 * here put its info into the active list and, on completion, take it out, count it, save and start
 * the next pass. Passes can therefore nest inside scripts and handlers, which is why lists are
 * copied before they are walked and step ids are marked while they are being handled. A pass finds
 * no records until init() has run.
 */
#include "rivetfall/tutorial/TutorialManager.hpp"

#include <algorithm>
#include <memory>

#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/tutorial/TutorialStepData.hpp"
#include "rivetfall/tutorial/TutorialStepInfo.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::events::GlobalEventBus;

namespace rivetfall::tutorial {

namespace {
std::unique_ptr<TutorialManager>& slot()
{
    // A local static is built on the first call, so static objects in other files may ask for the
    // manager without depending on initialization order.
    static std::unique_ptr<TutorialManager> manager;
    return manager;
}
} // namespace

TutorialManager::TutorialManager()
    : _saver([] {
          // Tested when a completion is saved, not when the manager is made, so the manager can
          // exist before the game does; without a game, nothing is saved.
          if (core::Rivetfall::exists())
              core::Rivetfall::instance().saveManager().savePlayerData();
      })
{
}

TutorialManager::~TutorialManager()
{
    stopListening();
}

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
    // A step at 2 goes to 3. The entry written here is also what makes isTutorialStepComplete()
    // true, since that asks only whether the id is present.
    _completedTutorialSteps.set(stepId, completionsOf(stepId) + 1);
}

bool TutorialManager::tutorialsEnabled() { return data::TweakableData::getBooleanData(TUTORIAL_ENABLED); }

void TutorialManager::init(bool autoActivateTutorialSteps)
{
    const bool enabled = tutorialsEnabled();
    _autoActivate = autoActivateTutorialSteps && enabled;
    _initialized = true;
    // Emptied first, so that a store without step records does not leave those of an earlier
    // init() in place.
    _steps.clear();
    if (const auto records = tindrel::data::StaticDataManager::instance().getAllAsArray<TutorialStepData>())
        _steps = *records;
    // A repeated init() refreshes the records above but does not register the handlers again.
    if (!enabled || _listening)
        return;
    GlobalEventBus::addEventListener(TUTORIAL_STEP_ACTIVATED, EventListener::member(this, &TutorialManager::onStepActivated));
    GlobalEventBus::addEventListener(TUTORIAL_STEP_COMPLETED, EventListener::member(this, &TutorialManager::onStepCompleted));
    _listening = true;
}

void TutorialManager::stopListening()
{
    if (!_listening)
        return;
    // The listener is built anew from the same object and method as in init(), so both places must
    // name the same handler for the removal to match.
    GlobalEventBus::removeEventListener(TUTORIAL_STEP_ACTIVATED,
                                        EventListener::member(this, &TutorialManager::onStepActivated));
    GlobalEventBus::removeEventListener(TUTORIAL_STEP_COMPLETED,
                                        EventListener::member(this, &TutorialManager::onStepCompleted));
    _listening = false;
}

void TutorialManager::activateTutorialSteps()
{
    if (!tutorialsEnabled())
        return;
    // A snapshot: a nested pass may run while this one walks the records.
    const auto records = _steps;
    for (const auto& record : records) {
        // A step whose activation script starts a pass (a mission started at once) is not yet
        // registered as active there: it would activate again inside itself without end.
        if (_completing.contains(record->id()) || _activating.contains(record->id()))
            continue;
        const auto guard = _activating.insert(record->id());
        try {
            record->checkActivation(_objectsInScope);
        } catch (...) {
            // A mark left behind would make every later pass skip this step.
            _activating.erase(guard);
            throw;
        }
        _activating.erase(guard);
    }
    // Judged over all active steps, not just those this pass started: a step still new from an
    // earlier pass announces itself again.
    GlobalEventBus::dispatchEventWith(hasNewTutorialSteps() ? TUTORIAL_STEP_NEWLY_AVAILABLE : NO_UNVIEWED_TUTORIAL_STEPS);
    // With true, update() could start another pass from here, and that pass would call update()
    // again.
    update(false);
}

void TutorialManager::update(bool activate)
{
    if (!tutorialsEnabled())
        return;
    // The steps active when the check began; one that completes meanwhile is passed over by its mark.
    const auto active = _activeSteps;
    // A completion erases from _activeSteps and its pass may add to it, which would invalidate
    // iterators over the member; the copy also keeps each info alive during its check.
    for (const auto& step : active)
        step->checkCompletion();
    if (_autoActivate && activate)
        activateTutorialSteps();
}

void TutorialManager::onStepActivated(Event& event)
{
    const auto info = event.data().asObject<TutorialStepInfo>();
    // A step that completed inside its own activation script has been counted already: it is
    // not registered, or it would stay active for good.
    if (!info || info->completed())
        return;
    // Compares pointers, so the same activation is entered once however often its event arrives.
    if (std::find(_activeSteps.begin(), _activeSteps.end(), info) == _activeSteps.end()) {
        _activeSteps.push_back(info);
        tindrel::utils::Debugger::log(this, "Tutorial step active: " + info->staticData()->id());
    }
}

void TutorialManager::onStepCompleted(Event& event)
{
    const auto info = event.data().asObject<TutorialStepInfo>();
    if (!info)
        return;
    const std::string id = info->staticData()->id();
    countCompletion(id);
    tindrel::utils::Debugger::log(this, "Tutorial step completed: " + id);
    std::erase(_activeSteps, info);
    // The info owns the queue that runs the completion script. Having left the active list, it
    // needs another holder, or the rest of the script could go with it.
    keepUntilScriptsEnd(info);
    // Saved after the count, so the completion is in the save, and before the pass, so a script
    // that throws there cannot prevent it.
    if (_saver)
        _saver();
    // The pass its own completion starts does not activate the step again: a step whose
    // activation conditions still hold would otherwise complete and re-enter without end.
    const auto guard = _completing.insert(id);
    try {
        // Called directly and not through update(true), so a completion leads to the next pass
        // even when automatic activation is off.
        activateTutorialSteps();
    } catch (...) {
        _completing.erase(guard);
        throw;
    }
    // Erasing by iterator removes this one entry; erasing by id would also remove the mark of an
    // outer handler for the same step.
    _completing.erase(guard);
}

void TutorialManager::keepUntilScriptsEnd(const std::shared_ptr<TutorialStepInfo>& info)
{
    // Those whose queue has run dry go; one still running an action counts that action.
    std::erase_if(_finishing, [](const auto& step) { return step->actionQueue()->numActions() == 0; });
    if (info->actionQueue()->numActions() > 0)
        _finishing.push_back(info);
}

// Steps stay in the list when the tweakable is switched off, so the list alone does not answer
// this.
bool TutorialManager::isTutorialActive() const { return !_activeSteps.empty() && tutorialsEnabled(); }

bool TutorialManager::isTutorialStepActive(const std::string& stepId) const
{
    return std::any_of(_activeSteps.begin(), _activeSteps.end(),
                       [&](const auto& step) { return step->staticData()->id() == stepId; });
}

bool TutorialManager::isTutorialStepComplete(const std::string& stepId) const
{
    return _completedTutorialSteps.has(stepId);
}

bool TutorialManager::hasNewTutorialSteps() const
{
    return std::any_of(_activeSteps.begin(), _activeSteps.end(),
                       [](const auto& step) { return step->isNew && !step->staticData()->hidden(); });
}

bool TutorialManager::getOverride(const std::string& id, Value& out) const
{
    tindrel::core::Overrides::Result found;
    const bool set = _overrides.getOverride(id, found);
    // Written even when the override is not set, so the caller's old value does not survive a
    // false result.
    out = found.value;
    return set;
}

void TutorialManager::setOverride(const std::string& id, Value value, bool clear)
{
    _overrides.setOverride(id, std::move(value), clear);
}

std::string TutorialManager::overrideText(const std::string& id) const
{
    Value value;
    if (!getOverride(id, value) || !value.isString())
        return "";
    return value.asString();
}

bool TutorialManager::overrideFlag(const std::string& id) const
{
    Value value;
    return getOverride(id, value) && value.toBool();
}

bool TutorialManager::preventQuitMission() const { return overrideFlag(PREVENT_QUIT_MISSION); }
bool TutorialManager::hideMapButtons() const { return overrideFlag(HIDE_MAP_BUTTONS); }
bool TutorialManager::blockInput() const { return overrideFlag(BLOCK_INPUT); }

void TutorialManager::setObjectInScope(const std::string& name, Value object)
{
    _objectsInScope.set(name, std::move(object));
    refreshScopes();
}

void TutorialManager::removeObjectInScope(const std::string& name)
{
    _objectsInScope.asMap().erase(name);
    refreshScopes();
}

Value TutorialManager::getObjectInScope(const std::string& name) const { return _objectsInScope.get(name); }

void TutorialManager::refreshScopes()
{
    // Each step's queue keeps its own set of scope objects and has to be told of a change. Only
    // active steps are: a queue in _finishing goes on with the objects it had.
    const auto active = _activeSteps;
    for (const auto& step : active)
        step->updateObjectsInScope(_objectsInScope);
}

// A clone, so completions counted later do not alter the value already handed out.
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
