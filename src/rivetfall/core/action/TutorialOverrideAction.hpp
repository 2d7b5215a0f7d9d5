#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Sets, or with clear deletes, an override of the tutorial manager; completes at once.
class TutorialOverrideAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    TutorialOverrideAction(std::string id, platform::runtime::Value value, bool clear);
    std::string qualifiedClassName() const override { return PACKAGE + "::TutorialOverrideAction"; }
    void start() override;

  private:
    std::string _id;
    platform::runtime::Value _value;
    bool _clear = false;
};

} // namespace rivetfall::core::action
