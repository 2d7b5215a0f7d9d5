/*
 * Moves a target between two points whose missing coordinates are filled in once, at construction.
 * On init it places the target at the start and aims the tween; on cleanUp it puts the target at
 * the end point before the base drops the tween.
 */
#include "tindrel/ui/transition/TransitionSlide.hpp"

#include <cmath>

namespace tindrel::ui::transition {

TransitionSlide::TransitionSlide(const Target& target, double time, std::string transition, double xFrom, double xTo,
                                 double yFrom, double yTo)
    : TransitionBase(target, time, std::move(transition)), _xFrom(xFrom), _xTo(xTo), _yFrom(yFrom), _yTo(yTo)
{
    const double x = target ? target->x() : 0;
    const double y = target ? target->y() : 0;
    if (std::isnan(_xFrom))
        _xFrom = x;
    if (std::isnan(_xTo))
        _xTo = x;
    if (std::isnan(_yFrom))
        _yFrom = y;
    if (std::isnan(_yTo))
        _yTo = y;
}

void TransitionSlide::init()
{
    _tween->moveTo(_xTo, _yTo);
    if (const Target target = _target.lock()) {
        target->setX(_xFrom);
        target->setY(_yFrom);
    }
}

void TransitionSlide::cleanUp()
{
    // A tween exists only while a run is started, so cleaning up an idle slide does not move its
    // target.
    if (_tween) {
        if (const Target target = _target.lock()) {
            target->setX(_xTo);
            target->setY(_yTo);
        }
    }
    TransitionBase::cleanUp();
}

} // namespace tindrel::ui::transition
