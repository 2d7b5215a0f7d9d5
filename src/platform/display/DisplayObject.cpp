/*
 * Places an object in the display tree and measures it there. Position setters patch the
 * translation of a kept matrix while it is current; the other placement setters mark it dirty, and
 * the next read rebuilds it. Matrices chained along the parents lead to any other space in the
 * tree, and bounds, sizes, point conversion and hit tests all rest on that. Placement changes also
 * stamp the object and its ancestors with the shared bounds clock, which tells containers that
 * bounds they kept are stale.
 */
#include "platform/display/DisplayObject.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

const DisplayObject* up(const DisplayObject* o)
{
    return o->parent();
}

/// Whether writing `value` over `current` would change nothing (a zero keeps its sign). Such a
/// write stamps nothing, so bounds measured before it stay good.
bool unchanged(double current, double value)
{
    // 0.0 == -0.0 holds, hence the sign test. NaN equals nothing, so writing it counts as a change
    // each time.
    return current == value && std::signbit(current) == std::signbit(value);
}

/// Whether `size` is a better fit for `target` than `other`: nearer, or as near and not below
/// it while `other` is.
bool fitsBetter(double size, double other, double target)
{
    const double miss = std::abs(size - target);
    const double otherMiss = std::abs(other - target);
    // With target 10, a size of 11 beats 9: both miss by 1, but 11 is not below.
    return miss < otherMiss || (miss == otherMiss && size >= target && other < target);
}

/// Applies `scale`, the size wanted divided by the size measured at scale 1, or one of its two
/// neighbouring doubles. Measuring multiplies the scale out again, so the quotient can measure
/// an ulp off the size where a neighbour meets it exactly; failing an exact one, the nearest is
/// kept, and of two as near the one above, so that a position rounded down loses no pixel.
template <class Apply, class Measure>
void applyFittingScale(double scale, double target, Apply apply, Measure measure)
{
    apply(scale);
    double bestSize = measure();
    if (bestSize == target || !std::isfinite(scale) || !std::isfinite(target))
        return;
    double best = scale;
    for (const double toward : {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}) {
        // Both neighbours are taken from the original quotient, not from the best so far, so the
        // result is at most one step away from it.
        const double neighbour = std::nextafter(scale, toward);
        apply(neighbour);
        const double size = measure();
        if (fitsBetter(size, bestSize, target)) {
            best = neighbour;
            bestSize = size;
        }
    }
    // The last scale tried is not necessarily the best one, so the winner has to be written again.
    apply(best);
}

} // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setX(double value)
{
    if (unchanged(_x, value))
        return;
    _x = value;
    // A move changes only the translation: the rest of a kept matrix (and the sine and cosine
    // of the rotation in it) stays as it is.
    if (_matrixDirty)
        invalidateMatrix();
    else {
        _matrix.tx = _x - _pivotX * _matrix.a - _pivotY * _matrix.c;
        placeChanged();
    }
}

void DisplayObject::setY(double value)
{
    if (unchanged(_y, value))
        return;
    _y = value;
    if (_matrixDirty)
        invalidateMatrix();
    else {
        _matrix.ty = _y - _pivotX * _matrix.b - _pivotY * _matrix.d;
        placeChanged();
    }
}

void DisplayObject::setPivotX(double value)
{
    if (unchanged(_pivotX, value))
        return;
    _pivotX = value;
    // The pivot enters both tx and ty through the scaled and rotated axes, so the matrix is
    // rebuilt on its next read instead of being patched.
    invalidateMatrix();
}

void DisplayObject::setPivotY(double value)
{
    if (unchanged(_pivotY, value))
        return;
    _pivotY = value;
    invalidateMatrix();
}

void DisplayObject::setScaleX(double value)
{
    if (unchanged(_scaleX, value))
        return;
    _scaleX = value;
    invalidateMatrix();
}

void DisplayObject::setScaleY(double value)
{
    if (unchanged(_scaleY, value))
        return;
    _scaleY = value;
    invalidateMatrix();
}

void DisplayObject::setRotation(double radians)
{
    constexpr double pi = std::numbers::pi;
    if (std::isfinite(radians) && (radians < -pi || radians > pi)) {
        // fmod keeps the sign of its input and gives a value within one full turn, so a single
        // correction is enough: 4 stays 4 and then becomes about -2.28, while 7 becomes about 0.72
        // and needs none.
        radians = std::fmod(radians, 2 * pi);
        if (radians < -pi)
            radians += 2 * pi;
        else if (radians > pi)
            radians -= 2 * pi;
    }
    if (unchanged(_rotation, radians))
        return;
    _rotation = radians;
    invalidateMatrix();
}

void DisplayObject::setAlpha(double value)
{
    // std::clamp would let NaN through, since its comparisons all fail. No stamp is needed,
    // because alpha plays no part in bounds.
    _alpha = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

void DisplayObject::setColorMultiplier(std::uint32_t argb)
{
    _colorMultiplier = argb;
}

void DisplayObject::setColorOffset(std::uint32_t argb)
{
    _colorOffset = argb;
}

double DisplayObject::width() const
{
    return getBounds(_parent).width;
}

double DisplayObject::height() const
{
    return getBounds(_parent).height;
}

void DisplayObject::setWidth(double value)
{
    const double previous = _scaleX;
    const double sign = previous < 0 ? -1.0 : 1.0;
    // Measuring at scale 1 or -1 gives the size that the wanted one is divided by. A mirrored
    // object at scale -2 that measures 50 here and is to be 100 wide gets -1 * 100 / 50 = -2.
    setScaleX(sign);
    const double measured = width();
    if (measured == 0) {
        // No scale can be derived from a zero size, and dividing by it would give infinity or NaN,
        // so the probe is undone.
        setScaleX(previous);
        return;
    }
    // Already that size at the scale just written: the fitting below would write it again.
    if (measured == value && std::isfinite(value))
        return;
    applyFittingScale(
        sign * value / measured, std::abs(value), [this](double scale) { setScaleX(scale); },
        [this] { return width(); });
}

void DisplayObject::setHeight(double value)
{
    const double previous = _scaleY;
    const double sign = previous < 0 ? -1.0 : 1.0;
    // Works as setWidth does, on the vertical axis: probe at unit scale, restore if nothing
    // measures, otherwise fit the quotient.
    setScaleY(sign);
    const double measured = height();
    if (measured == 0) {
        setScaleY(previous);
        return;
    }
    if (measured == value && std::isfinite(value))
        return;
    applyFittingScale(
        sign * value / measured, std::abs(value), [this](double scale) { setScaleY(scale); },
        [this] { return height(); });
}

DisplayObject* DisplayObject::base()
{
    DisplayObject* o = this;
    while (o->_parent)
        o = o->_parent;
    return o;
}

const DisplayObject* DisplayObject::base() const
{
    const DisplayObject* o = this;
    while (o->_parent)
        o = o->_parent;
    return o;
}

Stage* DisplayObject::stage() const
{
    // Only the topmost ancestor is tested, so an object in a detached tree gets null from the
    // cast.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(base()));
}

const Matrix& DisplayObject::transformationMatrix() const
{
    if (_matrixDirty) {
        // The matrix and its flag are mutable, so this const getter can rebuild lazily. The flag
        // starts false because the default fields already describe the identity.
        _matrixDirty = false;
        const double cs = _rotation == 0 ? 1 : std::cos(_rotation);
        const double sn = _rotation == 0 ? 0 : std::sin(_rotation);
        _matrix.a = _scaleX * cs;
        _matrix.b = _scaleX * sn;
        _matrix.c = -_scaleY * sn;
        _matrix.d = _scaleY * cs;
        // The pivot is carried through scale and rotation and then subtracted, so that the pivot
        // point lands exactly on x, y in the parent's space.
        _matrix.tx = _x - _pivotX * _matrix.a - _pivotY * _matrix.c;
        _matrix.ty = _y - _pivotX * _matrix.b - _pivotY * _matrix.d;
    }
    return _matrix;
}

void DisplayObject::setTransformationMatrix(const Matrix& matrix)
{
    _x = matrix.tx;
    _y = matrix.ty;
    _pivotX = 0;
    _pivotY = 0;
    const double scaleX = std::hypot(matrix.a, matrix.b);
    if (scaleX != 0) {
        _scaleX = scaleX;
        _rotation = std::atan2(matrix.b, matrix.a);
        // The determinant over scaleX gives a signed scaleY, so mirroring ends up there: a = -1, d
        // = 1 reads as scaleX 1, rotation pi and scaleY -1, which multiplies out to the same
        // matrix.
        _scaleY = (matrix.a * matrix.d - matrix.b * matrix.c) / scaleX;
    } else {
        // With a and b both zero the first axis has no direction, so the rotation is taken from
        // the second, where c is -scaleY * sin and d is scaleY * cos.
        _scaleX = 0;
        _rotation = std::atan2(-matrix.c, matrix.d);
        _scaleY = std::hypot(matrix.c, matrix.d);
    }
    // Kept as given and marked current, because rebuilding from the components would lose any
    // skew.
    _matrix = matrix;
    _matrixDirty = false;
    placeChanged();
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const
{
    if (targetSpace == this)
        return {};
    if (targetSpace == up(this) || (!targetSpace && !_parent))
        return transformationMatrix();
    // Mostly an ancestor's space (or the topmost one's parent's): the places on the way up.
    Matrix result;
    const DisplayObject* reached = this;
    // Each step appends the parent's matrix after the child's. A null target is met when the walk
    // runs off the top, which takes in the topmost object's own matrix as well.
    for (; reached && reached != targetSpace; reached = up(reached))
        result.concat(reached->transformationMatrix());
    if (reached == targetSpace)
        return result;
    // The walk went past the top without meeting the target, so its product is discarded. The
    // target is not null from here on, since null would have matched above.
    result = {};
    if (up(targetSpace) == this)
        return targetSpace->transformationMatrix().inverted();

    // The nearest ancestor the two share.
    const DisplayObject* common = nullptr;
    for (const DisplayObject* a = this; a && !common; a = up(a))
        for (const DisplayObject* b = targetSpace; b; b = up(b))
            if (a == b) {
                // The outer loop climbs from this object, so the first match is the nearest shared
                // ancestor; the break leaves the inner loop and the outer condition ends the
                // search.
                common = a;
                break;
            }
    if (!common)
        throw runtime::Error("Object not connected to target");

    for (const DisplayObject* o = this; o != common; o = up(o))
        result.concat(o->transformationMatrix());
    if (common == targetSpace)
        return result;
    Matrix target;
    for (const DisplayObject* o = targetSpace; o != common; o = up(o))
        target.concat(o->transformationMatrix());
    // The second product leads from the target up to the shared ancestor. Inverted, it leads back
    // down, and appending it to the first completes the path; matrices above the ancestor would
    // cancel out and are never read.
    target.invert();
    result.concat(target);
    return result;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const
{
    // An object without content measures as an empty box at its own origin.
    const Point origin = getTransformationMatrix(targetSpace).transformPoint(0, 0);
    measuredFromTree();
    return {origin.x, origin.y, 0, 0};
}

void DisplayObject::boundsChanged()
{
    // The clock is read here, not advanced: stamps only have to be newer than the reading at which
    // bounds were kept. The walk goes to the top because an ancestor at any level may have kept
    // bounds.
    for (DisplayObject* o = this; o; o = o->_parent)
        o->_subtreeStamp = s_boundsClock;
}

Rectangle DisplayObject::bounds() const
{
    return getBounds(_parent);
}

Point DisplayObject::localToGlobal(const Point& localPoint) const
{
    return getTransformationMatrix(nullptr).transformPoint(localPoint);
}

Point DisplayObject::globalToLocal(const Point& globalPoint) const
{
    return getTransformationMatrix(nullptr).inverted().transformPoint(globalPoint);
}

DisplayObject* DisplayObject::hitTest(const Point& localPoint, bool forTouch)
{
    if (forTouch && (!_visible || !_touchable))
        return nullptr;
    // Point and box are both in this object's own space, so its position, scale and rotation do
    // not matter here.
    return getBounds(this).contains(localPoint) ? this : nullptr;
}

bool DisplayObject::hasVisibleArea() const
{
    // Judges this object alone, without its ancestors. Negative scales mirror and still count as
    // visible.
    return _alpha != 0 && _visible && _scaleX != 0 && _scaleY != 0;
}

void DisplayObject::render(RenderSupport&, double) {}

void DisplayObject::removeFromParent(bool dispose)
{
    // The container holds this object strongly, so removal may release the last reference; nothing
    // here uses the object afterwards.
    if (_parent)
        _parent->removeChild(this, dispose);
    else if (dispose)
        this->dispose();
}

void DisplayObject::dispose()
{
    removeEventListeners();
    _disposed = true;
}

std::shared_ptr<DisplayObject> DisplayObject::self()
{
    if (auto owned = weak_from_this().lock())
        return std::static_pointer_cast<DisplayObject>(owned);
    // The aliasing constructor with an empty owner yields a pointer that compares equal to this
    // but keeps nothing alive, so a caller must not hold it beyond the object's life.
    return std::shared_ptr<DisplayObject>(std::shared_ptr<DisplayObject>{}, this);
}

void DisplayObject::broadcastEventWith(const std::string& type, const runtime::Value& data)
{
    std::vector<std::shared_ptr<DisplayObject>> receivers;
    // Collecting first lets listeners rearrange the tree without disturbing the loop. Shared
    // objects stay alive in the list, and one removed by an earlier listener still gets its event.
    collectListeners(type, &receivers);
    for (const auto& r : receivers)
        r->dispatchEventWith(type, false, data);
}

bool DisplayObject::collectListeners(const std::string& type, std::vector<std::shared_ptr<DisplayObject>>* out)
{
    if (!hasEventListener(type))
        return false;
    if (out)
        out->push_back(self());
    return true;
}

bool DisplayObject::bubblingChainListens(const std::string& type) const
{
    for (const DisplayObject* o = this; o; o = o->_parent)
        if (o->hasEventListener(type))
            return true;
    return false;
}

EventDispatcher* DisplayObject::bubbleParent() const
{
    return _parent;
}

} // namespace platform::display
