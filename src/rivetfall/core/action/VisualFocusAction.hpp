#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Shows the tutorial screen's spotlight around the stage rectangle (xPos, yPos, areaWidth, areaHeight), or hides it,
/// and completes at once without waiting for the tweens. It acts on the top-most tutorial screen of
/// "SCREEN_LAYER_TUTORIAL"; without one it does nothing and completes.
class VisualFocusAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    explicit VisualFocusAction(bool show, double xPos = 0, double yPos = 0, double areaWidth = 0,
                               double areaHeight = 0);
    std::string qualifiedClassName() const override { return PACKAGE + "::VisualFocusAction"; }

    void start() override;

  private:
    bool _show = false;
    double _xPos = 0;
    double _yPos = 0;
    double _areaWidth = 0;
    double _areaHeight = 0;
};

} // namespace rivetfall::core::action
