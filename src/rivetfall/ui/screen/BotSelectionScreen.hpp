#pragma once
#include <string>

#include "tindrel/ui/screen/ScreenBase.hpp"

namespace rivetfall::ui::screen {

/// The screen where a player without a robot chooses the first one, built from its layout "botSelectionScreen".
/// This first form shows the layout as it stands.
class BotSelectionScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    std::string qualifiedClassName() const override { return PACKAGE + "::BotSelectionScreen"; }
};

} // namespace rivetfall::ui::screen
