#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Shows or hides a display object of its queue's scope, and completes at once.
class SetVisibleAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";
    /// Text of the Error for a scope name that names no display object.
    static inline const std::string NOT_A_DISPLAY_OBJECT = "SetVisibleAction: no display object in scope named ";

    explicit SetVisibleAction(std::string targetName, bool visible = true);
    std::string qualifiedClassName() const override { return PACKAGE + "::SetVisibleAction"; }
    void start() override;

  private:
    std::string _targetName;
    bool _visible = true;
};

} // namespace rivetfall::core::action
