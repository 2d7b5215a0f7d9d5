/*
 * Finds the layout's glow child at set-up and animates it alongside the inherited effect.
 */
#include "rivetfall/ui/widget/AttackEffectSprite.hpp"

#include "platform/runtime/Error.hpp"

namespace rivetfall::ui::widget {

using platform::display::Tween;

void AttackEffectSprite::init()
{
    EffectSprite::init();
    _scaleSprite = getLayoutItem<SpriteBase>("scaleSprite");
    // Failing here lets runAnimation use the child without a null check, so init must come first.
    if (!_scaleSprite)
        throw platform::runtime::Error(MISSING_SCALE_SPRITE + "[" + name() + "]");
}

void AttackEffectSprite::runAnimation()
{
    EffectSprite::runAnimation();
    _scaleTween = std::make_shared<Tween>(_scaleSprite, 0.5);
    _scaleTween->fadeTo(0.75);
    _scaleTween->scaleTo(2);
    addAnimatable(_scaleTween);
}

} // namespace rivetfall::ui::widget
