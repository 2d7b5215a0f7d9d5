#pragma once
#include <string>

#include "rivetfall/ui/widget/BattleMeter.hpp"

namespace rivetfall::ui::widget {

/// A robot's shield bar on the battle screen ("shieldMeter_0", "shieldMeter_1"): it follows
/// "SHIELD_CHANGED" of its player and forecasts, in whole numbers, a defense chain's gain on the
/// preview bar (ahead of the meter bar) and an attack's loss of shield on the meter bar. Its
/// children are "meter", "preview", the text "valueText" and the gain effect "addEffect".
class ShieldMeter : public BattleMeter {
  public:
    static inline const std::string TEXT_CHILD = "valueText";
    static inline const std::string GAIN_CHILD = "addEffect";

    ShieldMeter();
    std::string qualifiedClassName() const override { return PACKAGE + "::ShieldMeter"; }

    void changeStrength(double delta) { change(delta); }
    void playSubtractEffect() { playLossFlash(); }
    void playAddEffect() { playGainEffect(); }

  protected:
    void forecast(const Value& preview) override;
};

} // namespace rivetfall::ui::widget
