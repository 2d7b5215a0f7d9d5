#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
}

namespace rivetfall::ui::widget {

/// The three power-up buttons "powerUp1" to "powerUp3" of a mission's details, enabled or
/// disabled together.
class MissionPowerupWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static constexpr int BUTTONS = 3;

    std::string qualifiedClassName() const override { return PACKAGE + "::MissionPowerupWidget"; }
    void init() override;

    bool enabled() const { return _enabled; }
    /// Enables or disables the three buttons.
    void setEnabled(bool value);

    const std::vector<std::shared_ptr<tindrel::ui::widget::ButtonBase>>& buttons() const { return _buttons; }

  private:
    std::vector<std::shared_ptr<tindrel::ui::widget::ButtonBase>> _buttons;
    bool _enabled = true;
};

} // namespace rivetfall::ui::widget
