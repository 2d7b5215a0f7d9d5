/*
 * Declares a one-shot action whose flag, fixed at construction, goes to the battle screen at
 * start: true stops its updates and false resumes them.
 */
#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Pauses or resumes the battle screen's per-frame updates.
class PauseGameAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    explicit PauseGameAction(bool pause);
    std::string qualifiedClassName() const override { return PACKAGE + "::PauseGameAction"; }
    void start() override;

  private:
    bool _pause = false;
};

} // namespace rivetfall::core::action
