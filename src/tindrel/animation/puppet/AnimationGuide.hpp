#pragma once
#include "platform/display/Matrix.hpp"
#include "platform/display/Point.hpp"

namespace tindrel::animation::puppet {

/// A line of an animation, from a start point to an end point, that the parts tied to it follow
/// when it is moved: moving an end point solves the guide's translation, rotation and scale from
/// the authored and current points, and applyTo bends a keyframe's matrix by them. A guide whose
/// authored points coincide has no direction: moving it leaves every matrix as it is.
class AnimationGuide {
public:
    using Matrix = platform::display::Matrix;
    using Point = platform::display::Point;

    AnimationGuide(Point start, Point end) : _authoredStart(start), _authoredEnd(end), _start(start), _end(end) {}

    const Point& start() const { return _start; }
    void setStart(const Point& point);
    const Point& end() const { return _end; }
    void setEnd(const Point& point);
    const Point& authoredStart() const { return _authoredStart; }
    const Point& authoredEnd() const { return _authoredEnd; }

    const Matrix& matrix() const { return _matrix; }
    /// Radians, not reduced to any range.
    double rotation() const { return _rotation; }
    double scale() const { return _scale; }
    const Point& translation() const { return _translation; }

    bool maintainObjectTranslationX = false;
    bool maintainObjectTranslationY = false;
    bool maintainObjectRotation = true;
    bool maintainObjectScaleX = true;
    bool maintainObjectScaleY = true;

    /// The keyframe matrix m bent by the guide (a new matrix).
    Matrix applyTo(const Matrix& m) const;

private:
    void solve();

    Point _authoredStart, _authoredEnd;
    Point _start, _end;
    double _scale = 1;
    double _rotation = 0;
    Point _translation;
    Matrix _matrix;
};

} // namespace tindrel::animation::puppet
