#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::tutorial {

class TutorialStepInfo;

/// One step of data/tutorial.json (the record key is the step id): the conditions under which
/// it activates and completes, and the scripts it runs then. The conditions are built when the
/// record is made and belong to it for the whole run, so the progress they keep carries over
/// from one activation of the step to the next.
class TutorialStepData : public tindrel::data::StaticData {
  public:
    static inline const std::string NO_ACTIVATE_CONDITIONS = "Tutorial step has no \"activateConditions\": ";
    static inline const std::string NO_COMPLETE_CONDITIONS = "Tutorial step has no \"completeConditions\": ";

    /// Throws Error when either condition list is missing; a condition class the registry does
    /// not know fails with the registry's error.
    TutorialStepData(std::string key, platform::runtime::Value data);

    const std::string& id() const { return key(); }
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>& activateConditions() const
    {
        return _activateConditions;
    }
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>& completeConditions() const
    {
        return _completeConditions;
    }
    bool hidden() const;
    platform::runtime::Value activateActions() const;
    platform::runtime::Value completeActions() const;
    std::optional<std::string> chainName() const;
    std::optional<std::string> titleId() const;
    std::optional<std::string> descriptionId() const;
    std::optional<std::string> iconFilename() const;

    /// Not active now and every activation condition holds (asked in order; the first that
    /// fails ends the test).
    bool shouldActivate();
    /// Activates the step when it should; returns whether it did.
    bool checkActivation(const platform::runtime::Value& objectsInScope);
    /// Every completion condition holds (an empty list holds).
    bool canComplete();
    /// A new activation: its script starts at once, then "TUTORIAL_STEP_ACTIVATED" goes out
    /// with the new info.
    std::shared_ptr<TutorialStepInfo> activate(const platform::runtime::Value& objectsInScope);

  private:
    std::optional<std::string> optionalText(const std::string& key) const;

    std::vector<std::shared_ptr<tindrel::data::condition::Condition>> _activateConditions;
    std::vector<std::shared_ptr<tindrel::data::condition::Condition>> _completeConditions;
};

} // namespace rivetfall::tutorial
