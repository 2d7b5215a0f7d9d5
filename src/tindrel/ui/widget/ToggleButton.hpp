#pragma once
#include <string>

#include "tindrel/ui/widget/TextButtonBase.hpp"

namespace tindrel::ui::widget {

/// A text button with an on/off value: a completed touch flips it (with "triggered" and a
/// sound), and the value shows as the down look (on) or the up look (off). As a radio button a
/// touch can switch it on but not off. toggle() switches it silently.
class ToggleButton : public TextButtonBase {
  public:
    std::string qualifiedClassName() const override { return PACKAGE + "::ToggleButton"; }

    /// When set, a touch cannot switch the toggle off.
    void setRadioButtonBehaviour(bool value) { _radioButtonBehaviour = value; }
    /// When cleared, a toggle that shows the down look takes no touches.
    void setTriggerOnDownState(bool value) { _triggerOnDownState = value; }

    /// The text button's init, then its starting values once more; the value is kept.
    void init() override;
    bool isOn() const { return _value; }
    /// Stores a changed value and shows it (down for on, up for off); no sound, no event.
    void toggle(bool value);

  protected:
    void onTouch(platform::display::Event& event) override;
    bool canTrigger(const platform::display::Touch& touch) const override;
    /// Shows the look of the value, unless it is shown already.
    void showValue();

    bool _value = false;
    bool _radioButtonBehaviour = false;
    bool _triggerOnDownState = true;
};

} // namespace tindrel::ui::widget
