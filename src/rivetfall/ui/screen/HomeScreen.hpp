#pragma once
#include <string>

#include "tindrel/ui/screen/ScreenBase.hpp"

namespace rivetfall::ui::screen {

/// The home screen of a player with a robot, built from its layout "homeScreen".
/// This first form shows the layout as it stands.
class HomeScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.menu";
    std::string qualifiedClassName() const override { return PACKAGE + "::HomeScreen"; }
};

} // namespace rivetfall::ui::screen
