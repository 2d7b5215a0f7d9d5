#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Shows the tutorial screen's hand pointer with its fingertip at (xPos, yPos), or hides it, and completes at once.
/// It acts on the top-most tutorial screen of "SCREEN_LAYER_TUTORIAL"; without one it does
/// nothing and completes.
class TutorialHandAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    explicit TutorialHandAction(bool show, double xPos = 0, double yPos = 0);
    std::string qualifiedClassName() const override { return PACKAGE + "::TutorialHandAction"; }

    void start() override;

  private:
    bool _show = false;
    double _xPos = 0;
    double _yPos = 0;
};

} // namespace rivetfall::core::action
