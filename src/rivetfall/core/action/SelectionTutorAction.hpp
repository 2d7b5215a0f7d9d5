#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Shows or hides the board's chain guide along the listed cells by sending
/// "SELECTION_TUTOR_ACTION" {"show", "tileLocations": [{"x": column, "y": row}, ...]}.
class SelectionTutorAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    SelectionTutorAction(bool show, platform::runtime::Value tileLocations);
    std::string qualifiedClassName() const override { return PACKAGE + "::SelectionTutorAction"; }
    void start() override;
    const platform::runtime::Value& tileLocations() const { return _tileLocations; }

  private:
    bool _show = false;
    platform::runtime::Value _tileLocations = platform::runtime::Value::list();
};

} // namespace rivetfall::core::action
