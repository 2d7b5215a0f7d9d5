/*
 * Uses one factor for both axes: the tween is given the end factor, and the target, if it still
 * exists, is put at the start factor.
 */
#include "tindrel/ui/transition/TransitionScale.hpp"

namespace tindrel::ui::transition {

TransitionScale::TransitionScale(const Target& target, double time, double toScale, double fromScale,
                                 std::string transition)
    : TransitionBase(target, time, std::move(transition)), _toScale(toScale), _fromScale(fromScale)
{
}

void TransitionScale::init()
{
    _tween->scaleTo(_toScale);
    if (const Target target = _target.lock()) {
        target->setScaleX(_fromScale);
        target->setScaleY(_fromScale);
    }
}

} // namespace tindrel::ui::transition
