/*
 * Reads two scale targets on top of the base effect's layout data, then runs a single tween that
 * changes alpha and both scales together.
 */
#include "rivetfall/ui/widget/ScaleEffect.hpp"

#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace rivetfall::ui::widget {

using platform::display::Tween;
using platform::runtime::Function;
using tindrel::ui::layout::LayoutUtil;

void ScaleEffect::readAnimationDataFromLayout(const Value& item)
{
    EffectSprite::readAnimationDataFromLayout(item);
    _scaleXTarget = LayoutUtil::getNumberValue(item, "scaleXTarget", 1);
    _scaleYTarget = LayoutUtil::getNumberValue(item, "scaleYTarget", 1);
}

void ScaleEffect::runAnimation()
{
    // shared_from_this() needs the effect to be held by a shared_ptr already.
    _tween = std::make_shared<Tween>(shared_from_this(), _duration, _transitionType);
    _tween->fadeTo(_alphaTarget);
    _tween->animate("scaleX", _scaleXTarget);
    _tween->animate("scaleY", _scaleYTarget);
    // Clean-up hangs on the tween's completion, so the effect stays until the full duration has
    // passed.
    _tween->setOnComplete(Function::keyed(this, "cleanUp", [this] { cleanUp(); }));
    addAnimatable(_tween);
}

} // namespace rivetfall::ui::widget
