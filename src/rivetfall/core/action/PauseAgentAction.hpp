#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Switches the enemy's agent off (pause) or on again.
class PauseAgentAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    explicit PauseAgentAction(bool pause);
    std::string qualifiedClassName() const override { return PACKAGE + "::PauseAgentAction"; }
    void start() override;

  private:
    bool _pause = false;
};

} // namespace rivetfall::core::action
