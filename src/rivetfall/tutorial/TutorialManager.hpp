#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/core/Overrides.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::tutorial {

/// The tutorial manager: whether tutorials run (the tweakable "tutorialEnabled", read at each
/// use), the steps that are active, the overrides that tutorial scripts set for other screens
/// to read ("startScreen" names the first screen), and how often each step id was completed,
/// saved under "tutorial" with the player. A pass asks the step source for the steps whose
/// activation conditions hold; until the tutorial steps themselves exist no source is set and a
/// pass activates nothing.
class TutorialManager : public tindrel::data::serialization::ISerializable {
public:
    static inline const std::string TUTORIAL_ENABLED = "tutorialEnabled";
    static inline const std::string TUTORIAL_STEP_NEWLY_AVAILABLE = "TUTORIAL_STEP_NEWLY_AVAILABLE";
    static inline const std::string NO_UNVIEWED_TUTORIAL_STEPS = "NO_UNVIEWED_TUTORIAL_STEPS";
    /// The override naming the layout of the screen to start on.
    static inline const std::string START_SCREEN = "startScreen";

    /// One pass over the step definitions: activates, through `addActiveStep`, each step whose
    /// activation conditions hold.
    using StepSource = std::function<void(TutorialManager&)>;

    /// The one manager, made on first use.
    static TutorialManager& instance();
    /// Forgets the manager; the next instance() is a fresh one.
    static void dispose();

    /// Step id to the number of completions.
    const platform::runtime::Value& completedTutorialSteps() const { return _completedTutorialSteps; }
    std::int32_t completionsOf(const std::string& stepId) const;
    /// Counts one completion of the step.
    void countCompletion(const std::string& stepId);

    /// Called once the player's save is read. Automatic activation holds when both the argument
    /// and "tutorialEnabled" are true.
    void init(bool autoActivateTutorialSteps);
    bool initialized() const { return _initialized; }
    bool autoActivate() const { return _autoActivate; }
    /// The tweakable "tutorialEnabled" as it stands now.
    static bool tutorialsEnabled();

    /// One activation pass when tutorials are enabled: the step source activates what holds,
    /// then "TUTORIAL_STEP_NEWLY_AVAILABLE" goes out on the GlobalEventBus when an active step
    /// is new and not hidden, otherwise "NO_UNVIEWED_TUTORIAL_STEPS".
    void activateTutorialSteps();
    void setStepSource(StepSource source) { _stepSource = std::move(source); }
    /// Registers an activated step; a step already active is not added again. Steps are new
    /// when they activate.
    void addActiveStep(const std::string& stepId, bool hidden = false);

    /// Tutorials are enabled and some step is active.
    bool isTutorialActive() const;
    bool isTutorialStepActive(const std::string& stepId) const;
    /// Some active step is new and not hidden.
    bool hasNewTutorialSteps() const;

    tindrel::core::Overrides& overrides() { return _overrides; }
    /// The value of the override, or "" when it is not set (null) or is no text.
    std::string overrideText(const std::string& id) const;

    /// {"completedTutorialSteps": step id to count}.
    platform::runtime::Value serialize() const override;
    /// Takes the saved counts when data is present; null or absent keeps the state.
    void deserialize(const platform::runtime::Value& data) override;

private:
    struct ActiveStep {
        std::string id;
        bool hidden = false;
        bool isNew = true;
    };

    platform::runtime::Value _completedTutorialSteps = platform::runtime::Value::map();
    std::vector<ActiveStep> _activeSteps;
    tindrel::core::Overrides _overrides;
    StepSource _stepSource;
    bool _initialized = false;
    bool _autoActivate = false;
};

} // namespace rivetfall::tutorial
