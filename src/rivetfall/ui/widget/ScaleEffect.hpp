#pragma once
#include <string>

#include "rivetfall/ui/widget/EffectSprite.hpp"

namespace rivetfall::ui::widget {

/// An effect that grows or shrinks while it fades: one tween over its whole duration takes its
/// alpha to the alpha target and its scale to "scaleXTarget" and "scaleYTarget" (1 each when
/// absent), with no drift; at its end the effect removes itself. The board's fusion-threshold
/// burst is one.
class ScaleEffect : public EffectSprite {
  public:
    std::string qualifiedClassName() const override { return PACKAGE + "::ScaleEffect"; }

  protected:
    void readAnimationDataFromLayout(const Value& itemDescriptor) override;
    void runAnimation() override;

  private:
    double _scaleXTarget = 1.0;
    double _scaleYTarget = 1.0;
};

} // namespace rivetfall::ui::widget
