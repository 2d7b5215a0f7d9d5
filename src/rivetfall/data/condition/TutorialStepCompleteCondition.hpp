#pragma once
#include <cstdint>
#include <string>

#include "tindrel/data/condition/Condition.hpp"
#include "platform/display/EventDispatcher.hpp"

namespace rivetfall::data::condition {

/// Holds when the tutorial step "stepId" was completed exactly "completeCount" times, or never when that is 0 or below. Re-tested on "TUTORIAL_STEP_COMPLETED".
class TutorialStepCompleteCondition : public tindrel::data::condition::Condition {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.condition";
    explicit TutorialStepCompleteCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::TutorialStepCompleteCondition"; }
    bool isSatisfied() override;
    void addEventListeners(const ChangeCallback& callback) override;
    void removeEventListeners(const ChangeCallback& callback) override;
    std::string status() override;

private:
    platform::display::EventListener _relay;
};

} // namespace rivetfall::data::condition
