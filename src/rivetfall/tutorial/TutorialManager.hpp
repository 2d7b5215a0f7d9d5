#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/core/Overrides.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::tutorial {

class TutorialStepData;
class TutorialStepInfo;

/// The tutorial manager: the step records of data/tutorial.json, the steps that are active
/// (each an info running its script on its own queue), how often each step id completed
/// (saved under "tutorial" with the player), the overrides that scripts set for other screens
/// to read, and the scope objects that screens register for scripts to address by name.
/// Tutorials run only while the tweakable "tutorialEnabled" holds, read at each use.
///
/// Ownership: the manager shares the step records with the store and owns the active infos;
/// scope objects are held as the screens registered them, until they remove them.
class TutorialManager : public tindrel::data::serialization::ISerializable {
public:
    static inline const std::string TUTORIAL_ENABLED = "tutorialEnabled";
    static inline const std::string TUTORIAL_STEP_ACTIVATED = "TUTORIAL_STEP_ACTIVATED";
    static inline const std::string TUTORIAL_STEP_COMPLETED = "TUTORIAL_STEP_COMPLETED";
    static inline const std::string TUTORIAL_STEP_NEWLY_AVAILABLE = "TUTORIAL_STEP_NEWLY_AVAILABLE";
    static inline const std::string NO_UNVIEWED_TUTORIAL_STEPS = "NO_UNVIEWED_TUTORIAL_STEPS";
    /// The overrides that other screens read.
    static inline const std::string START_SCREEN = "startScreen";
    static inline const std::string PREVENT_QUIT_MISSION = "preventQuitMission";
    static inline const std::string HIDE_MAP_BUTTONS = "hideMapButtons";
    static inline const std::string BLOCK_INPUT = "blockInput";
    static inline const std::string DISABLE_FRENZY_METER = "disableFrenzyMeter";
    static inline const std::string PREVENT_PLAYER_DEATH = "preventPlayerDeath";

    using Saver = std::function<void()>;

    TutorialManager();
    ~TutorialManager() override;

    /// The one manager, made on first use.
    static TutorialManager& instance();
    /// Forgets the manager; the next instance() is a fresh one.
    static void dispose();

    /// Step id to the number of completions.
    const platform::runtime::Value& completedTutorialSteps() const { return _completedTutorialSteps; }
    std::int32_t completionsOf(const std::string& stepId) const;
    /// Counts one completion of the step, as a completed activation does.
    void countCompletion(const std::string& stepId);

    /// Called once the player's save is read: takes the step records from the store and, when
    /// tutorials are enabled, starts listening for activations and completions. Automatic
    /// activation holds when both the argument and "tutorialEnabled" are true.
    void init(bool autoActivateTutorialSteps);
    bool initialized() const { return _initialized; }
    bool autoActivate() const { return _autoActivate; }
    /// The tweakable "tutorialEnabled" as it stands now.
    static bool tutorialsEnabled();

    /// One activation pass: each record in store order activates when it should, then
    /// "TUTORIAL_STEP_NEWLY_AVAILABLE" or "NO_UNVIEWED_TUTORIAL_STEPS" goes out, then every
    /// active step checks its completion.
    void activateTutorialSteps();
    /// Checks every active step's completion, then runs a pass when automatic activation and
    /// the argument both hold. Nothing while tutorials are disabled.
    void update(bool activate);

    bool isTutorialActive() const;
    bool isTutorialStepActive(const std::string& stepId) const;
    bool isTutorialStepComplete(const std::string& stepId) const;
    bool hasNewTutorialSteps() const;
    const std::vector<std::shared_ptr<TutorialStepInfo>>& tutorialSteps() const { return _activeSteps; }
    const std::vector<std::shared_ptr<TutorialStepData>>& stepRecords() const { return _steps; }

    tindrel::core::Overrides& overrides() { return _overrides; }
    /// The override's value (or null) in `out`; whether it is not null.
    bool getOverride(const std::string& id, platform::runtime::Value& out) const;
    void setOverride(const std::string& id, platform::runtime::Value value, bool clear);
    /// The value of the override, or "" when it is not set (null) or is no text.
    std::string overrideText(const std::string& id) const;
    bool preventQuitMission() const;
    bool hideMapButtons() const;
    bool blockInput() const;

    void setObjectInScope(const std::string& name, platform::runtime::Value object);
    void removeObjectInScope(const std::string& name);
    platform::runtime::Value getObjectInScope(const std::string& name) const;
    const platform::runtime::Value& objectsInScope() const { return _objectsInScope; }

    /// What saves the player at once after a completion; by default the game's save manager,
    /// when the game runs.
    void setSaver(Saver saver) { _saver = std::move(saver); }

    /// {"completedTutorialSteps": step id to count}.
    platform::runtime::Value serialize() const override;
    /// Takes the saved counts when data is present; null or absent keeps the state.
    void deserialize(const platform::runtime::Value& data) override;

private:
    void onStepActivated(platform::display::Event& event);
    void onStepCompleted(platform::display::Event& event);
    bool overrideFlag(const std::string& id) const;
    void refreshScopes();
    void keepUntilScriptsEnd(const std::shared_ptr<TutorialStepInfo>& info);
    void stopListening();

    platform::runtime::Value _completedTutorialSteps = platform::runtime::Value::map();
    std::vector<std::shared_ptr<TutorialStepData>> _steps;
    std::vector<std::shared_ptr<TutorialStepInfo>> _activeSteps;
    /// Completed steps whose queue still runs what is left of their scripts.
    std::vector<std::shared_ptr<TutorialStepInfo>> _finishing;
    tindrel::core::Overrides _overrides;
    platform::runtime::Value _objectsInScope = platform::runtime::Value::map();
    /// Steps whose completion is being handled: the pass that their own completion starts does
    /// not activate them again.
    std::multiset<std::string> _completing;
    // The steps whose activation is under way, for the passes their own scripts start.
    std::multiset<std::string> _activating;
    Saver _saver;
    bool _initialized = false;
    bool _autoActivate = false;
    bool _listening = false;
};

} // namespace rivetfall::tutorial
