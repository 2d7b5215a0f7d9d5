/*
 * Solves how a moved guide line differs from its authored one and bends keyframe matrices by the
 * result. Both setters solve again from the authored points, so repeated moves do not add up.
 */
#include "tindrel/animation/puppet/AnimationGuide.hpp"

#include <cmath>

namespace tindrel::animation::puppet {

void AnimationGuide::setStart(const Point& point)
{
    _start = point;
    solve();
}

void AnimationGuide::setEnd(const Point& point)
{
    _end = point;
    solve();
}

void AnimationGuide::solve()
{
    const Point authored = _authoredStart - _authoredEnd;
    const Point current = _start - _end;
    // Coinciding authored points give no direction and no length to compare with.
    if (authored.length() == 0)
        return;
    _translation = _start - _authoredStart;
    _rotation = std::atan2(current.y, current.x) - std::atan2(authored.y, authored.x);
    _scale = current.length() / authored.length();
    // Rotation and scale must act around the authored start, so it goes to the origin first and to
    // the current start last.
    _matrix = Matrix{};
    _matrix.translate(-_authoredStart.x, -_authoredStart.y);
    _matrix.rotate(_rotation);
    _matrix.scale(_scale, _scale);
    _matrix.translate(_start.x, _start.y);
}

AnimationGuide::Matrix AnimationGuide::applyTo(const Matrix& m) const
{
    Matrix t = m;
    t.concat(_matrix);
    const double tx = t.tx, ty = t.ty;
    // With the position taken out, undoing scale and rotation cannot shift the part. If the guide
    // doubles from length 10 to 20 along x from the origin, a part at x 5 lands at 10 and by
    // default keeps its size.
    t.translate(-tx, -ty);
    // A guide collapsed to a point has scale 0, which no flag can undo.
    if (maintainObjectScaleX && _scale != 0)
        t.scale(1 / _scale, 1);
    if (maintainObjectScaleY && _scale != 0)
        t.scale(1, 1 / _scale);
    if (maintainObjectRotation)
        t.rotate(-_rotation);
    t.translate(maintainObjectTranslationX ? m.tx : tx, maintainObjectTranslationY ? m.ty : ty);
    return t;
}

} // namespace tindrel::animation::puppet
