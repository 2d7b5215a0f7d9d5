#pragma once
#include <memory>
#include <string>

#include "rivetfall/ui/widget/EffectSprite.hpp"

namespace rivetfall::ui::widget {

/// An effect with a glow child "scaleSprite" that, beside the usual fade and drift, fades to
/// 0.75 and doubles in size over 0.5 s. A layout without the child fails when it is set up.
class AttackEffectSprite : public EffectSprite {
  public:
    static inline const std::string MISSING_SCALE_SPRITE = "An attack effect needs its scale sprite: ";

    std::string qualifiedClassName() const override { return PACKAGE + "::AttackEffectSprite"; }
    void init() override;

  protected:
    void runAnimation() override;

  private:
    std::shared_ptr<tindrel::ui::SpriteBase> _scaleSprite;
    std::shared_ptr<platform::display::Tween> _scaleTween;
};

} // namespace rivetfall::ui::widget
