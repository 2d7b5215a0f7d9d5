#pragma once
#include <memory>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/data/condition/ConditionInfo.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::tutorial {

class TutorialStepData;

/// One activation of a tutorial step: its own action queue, which runs the activation script
/// and, once the step completes, the completion script; the progress records of its
/// completion conditions; whether it is new and whether it has completed. Owns its queue and
/// shares the step record; the conditions call back into it only while it is alive.
class TutorialStepInfo : public platform::runtime::Object, public tindrel::data::serialization::ISerializable {
  public:
    TutorialStepInfo(std::shared_ptr<TutorialStepData> staticData, platform::runtime::Value objectsInScope);
    ~TutorialStepInfo() override;

    /// Listens to the completion conditions, builds the activation script and starts it.
    void begin();
    void updateObjectsInScope(const platform::runtime::Value& objectsInScope);
    /// Completes the step when every completion condition holds and it has not completed yet:
    /// appends and runs the completion script, then sends "TUTORIAL_STEP_COMPLETED".
    void checkCompletion();
    bool conditionsMet() const;

    const std::shared_ptr<TutorialStepData>& staticData() const { return _staticData; }
    const std::vector<std::shared_ptr<tindrel::data::condition::ConditionInfo>>& completeConditions() const
    {
        return _completeConditions;
    }
    bool isNew = true;
    bool completed() const { return _completed; }
    const std::shared_ptr<tindrel::core::action::ActionQueue>& actionQueue() const { return _queue; }

    /// {"isNew", "condition": [progress of each completion condition that has one], "questId"}.
    platform::runtime::Value serialize() const override;
    void deserialize(const platform::runtime::Value& data) override;

    std::string qualifiedClassName() const override { return "com.quorvane.rivetfall.core::TutorialStepInfo"; }

  private:
    void appendActions(const platform::runtime::Value& descriptors, bool numberAnalytics);
    void stopListening();

    std::shared_ptr<TutorialStepData> _staticData;
    std::vector<std::shared_ptr<tindrel::data::condition::ConditionInfo>> _completeConditions;
    std::shared_ptr<tindrel::core::action::ActionQueue> _queue = std::make_shared<tindrel::core::action::ActionQueue>();
    bool _completed = false;
    bool _listening = false;
};

} // namespace rivetfall::tutorial
