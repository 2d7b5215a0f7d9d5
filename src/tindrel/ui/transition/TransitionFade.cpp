/*
 * Turns one flag into a pair of opposite alphas, putting the first on the target and giving the
 * second to the tween.
 */
#include "tindrel/ui/transition/TransitionFade.hpp"

namespace tindrel::ui::transition {

TransitionFade::TransitionFade(const Target& target, double time, bool fadeIn)
    : TransitionBase(target, time, "linear"), _startAlpha(fadeIn ? 0 : 1), _endAlpha(fadeIn ? 1 : 0)
{
}

void TransitionFade::init()
{
    if (const Target target = _target.lock())
        target->setAlpha(_startAlpha);
    _tween->fadeTo(_endAlpha);
}

} // namespace tindrel::ui::transition
