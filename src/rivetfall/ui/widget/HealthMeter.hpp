#pragma once
#include <string>

#include "rivetfall/ui/widget/BattleMeter.hpp"

namespace rivetfall::ui::widget {

/// A robot's health bar on the battle screen ("healthMeter_0", "healthMeter_1"): it follows
/// "HEALTH_CHANGED" of its player and forecasts the damage of an attack chain aimed at it, the
/// meter bar dropping to the health it would leave while the preview bar stays at the health
/// now, so the gap shows what the chain would take. Its children are "meter", "preview", the text
/// "healthText" and the gain effect "healEffect".
class HealthMeter : public BattleMeter {
  public:
    static inline const std::string TEXT_CHILD = "healthText";
    static inline const std::string GAIN_CHILD = "healEffect";

    HealthMeter();
    std::string qualifiedClassName() const override { return PACKAGE + "::HealthMeter"; }

    void changeHealth(double delta) { change(delta); }
    void playHurtEffect() { playLossFlash(); }
    void playHealEffect() { playGainEffect(); }

  protected:
    void forecast(const Value& preview) override;
};

} // namespace rivetfall::ui::widget
