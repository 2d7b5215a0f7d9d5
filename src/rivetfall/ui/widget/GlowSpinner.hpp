#pragma once
#include <memory>
#include <string>

#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::ui::widget {

/// A pin-wheel glow behind highlighted items: it turns once in its period (whole seconds) without
/// end and, when it radiates, breathes to 0.8 and back to 1 in 2 s. Its tweens run on its own
/// clock; pause and unpause take them off and put them back where they stood.
class GlowSpinner : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string SPINNER_TEXTURE = "textures/shared/main_menu.atf:pin_wheel_spinner";

    explicit GlowSpinner(double secondsPerRevolution = 12, bool radiate = true);
    std::string qualifiedClassName() const override { return PACKAGE + "::GlowSpinner"; }

    void pause();
    void unpause();
    /// The seconds the spinner takes for one turn.
    int period() const { return _period; }
    const std::shared_ptr<tindrel::ui::SpriteBase>& spinner() const { return _spinner; }
    void dispose() override;

  private:
    void startRotation();
    void radiateOut();
    void radiateIn();

    std::shared_ptr<tindrel::ui::SpriteBase> _spinner;
    std::shared_ptr<platform::display::Tween> _spinnerRotation;
    std::shared_ptr<platform::display::Tween> _spinnerRadiate;
    int _period;
    bool _radiate;
};

} // namespace rivetfall::ui::widget
