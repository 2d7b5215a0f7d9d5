#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace rivetfall::core::action {

/// Adds a sprite built from the named layout on top of the tutorial screen's children, or takes
/// away and disposes the child that layout built (found by its root item's id; nothing when there
/// is none), and completes at once. Hiding a layout the game has no record of is the static-data
/// store's error. It acts on the top-most tutorial screen of "SCREEN_LAYER_TUTORIAL"; without one
/// it does nothing and completes.
class TutorialSpriteAction : public tindrel::core::action::Action {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.core.action";

    TutorialSpriteAction(bool show, std::string layoutName);
    std::string qualifiedClassName() const override { return PACKAGE + "::TutorialSpriteAction"; }

    void start() override;

  private:
    bool _show = false;
    std::string _layoutName;
};

} // namespace rivetfall::core::action
