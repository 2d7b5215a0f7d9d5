#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Shows the tutorial screen's message of the localisation id at (xPos, yPos) with the size (width, height), or hides
/// it, and completes at once without waiting for the fades. It acts on the top-most tutorial screen of
/// "SCREEN_LAYER_TUTORIAL"; without one it does nothing and completes.
class TutorialTextAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    TutorialTextAction(bool show, std::string locId, double xPos, double yPos, double width, double height);
    std::string qualifiedClassName() const override { return PACKAGE + "::TutorialTextAction"; }

    void start() override;

  private:
    bool _show = false;
    std::string _locId;
    double _xPos = 0;
    double _yPos = 0;
    double _width = 0;
    double _height = 0;
};

} // namespace rivetfall::core::action
