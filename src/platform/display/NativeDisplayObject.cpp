/*
 * Places overlay nodes in their parents, reports the areas their changes touch, and finds the
 * target of clicks. The setters that affect the picture call damage() on both sides of the
 * assignment, and damage() carries the node's box up to the root, which takes it or ignores it.
 * Painting goes down the tree: drawInto applies one node's matrix and alpha, then hands over to
 * its drawContent. While a layer is painted, all nodes share s_layer, whose count of GPU-drawn
 * nodes passed depends on visiting them in painting order.
 */
#include "platform/display/NativeDisplayObject.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/NativeSprite.hpp"

namespace platform::display {

NativeDisplayObject::~NativeDisplayObject() = default;

void NativeDisplayObject::setX(double value)
{
    // Marks the place the node is leaving; without this call its old picture would stay on the
    // overlay.
    damage();
    _x = value;
    damage();
}

void NativeDisplayObject::setY(double value)
{
    damage();
    _y = value;
    damage();
}

void NativeDisplayObject::setScaleX(double value)
{
    damage();
    _scaleX = value;
    damage();
}

void NativeDisplayObject::setScaleY(double value)
{
    damage();
    _scaleY = value;
    damage();
}

void NativeDisplayObject::setRotation(double degrees)
{
    // fmod keeps the sign and stays within a turn, so one correction is enough: 630 gives 270,
    // then -90. Both 180 and -180 stay as they are.
    double r = std::fmod(degrees, 360.0);
    if (r > 180)
        r -= 360;
    else if (r < -180)
        r += 360;
    damage();
    _rotation = r;
    damage();
}

void NativeDisplayObject::setAlpha(double value)
{
    damage();
    _alpha = std::clamp(value, 0.0, 1.0);
    damage();
}

void NativeDisplayObject::setVisible(bool value)
{
    damage();
    _visible = value;
    damage();
}

double NativeDisplayObject::width() const
{
    return bounds().width;
}

double NativeDisplayObject::height() const
{
    return bounds().height;
}

Rectangle NativeDisplayObject::bounds() const
{
    return transformationMatrix().transformRect(localBounds());
}

void NativeDisplayObject::removeFromParent()
{
    // The parent's reference may be the last one, so the node must not be touched after this call
    // unless the caller holds its own.
    if (_parent)
        _parent->removeChild(this);
}

Matrix NativeDisplayObject::transformationMatrix() const
{
    const double radians = _rotation * std::numbers::pi / 180;
    const double cs = _rotation == 0 ? 1 : std::cos(radians);
    const double sn = _rotation == 0 ? 0 : std::sin(radians);
    // Scales first, then rotates, then moves. With scaleX 2 and rotation 90, a is about 0 and b is
    // 2, so the node's x axis points down the screen.
    return {_scaleX * cs, _scaleX * sn, -_scaleY * sn, _scaleY * cs, _x, _y};
}

Matrix NativeDisplayObject::concatenatedMatrix() const
{
    // Goes from the node outwards, since each parent's matrix applies to the result of those below
    // it.
    Matrix m;
    for (const NativeDisplayObject* o = this; o; o = o->_parent)
        m.concat(o->transformationMatrix());
    return m;
}

NativeDisplayObject* NativeDisplayObject::hitTest(const Point& localPoint)
{
    if (!_visible)
        return nullptr;
    return hitsContent(localPoint) ? this : nullptr;
}

NativeDisplayObject* NativeDisplayObject::clickTarget()
{
    for (NativeDisplayObject* o = this; o; o = o->_parent)
        if (o->isInteractive() && o->_mouseEnabled)
            return o;
    return nullptr;
}

void NativeDisplayObject::damage() const
{
    const NativeDisplayObject* root = this;
    while (root->_parent)
        root = root->_parent;
    // A tree that is not on an overlay ends at a root that takes no damage, so the box is not even
    // computed.
    if (!root->takesDamage())
        return;
    const Rectangle area = concatenatedMatrix().transformRect(localBounds());
    if (!area.isEmpty())
        const_cast<NativeDisplayObject*>(root)->takeDamage(area);
}

void NativeDisplayObject::drawInto(cairo_t* cr, double parentAlpha) const
{
    const double alpha = parentAlpha * _alpha;
    // A zero scale has no inverse; cairo would reject the matrix and put the context into an error
    // state that stops all later drawing.
    if (!_visible || alpha <= 0 || _scaleX == 0 || _scaleY == 0)
        return;
    // Counted after the visibility test, so a hidden GPU node does not separate layers. With
    // target 1 and passed 0, a bitmap is skipped but a sprite is entered, because a GPU-drawn
    // child may raise passed to 1.
    if (s_layer && drawnOnGpu()) {
        // The GPU draws it between this layer's picture and the next.
        ++s_layer->passed;
        return;
    }
    // Past the layer being painted nothing is drawn; before it, a sprite may still hold
    // children that are in it.
    if (s_layer && (s_layer->passed > s_layer->target ||
                    (s_layer->passed < s_layer->target && !dynamic_cast<const NativeSprite*>(this))))
        return;
    const Matrix m = transformationMatrix();
    const cairo_matrix_t own = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    // The saved state gives the next sibling the parent's matrix again.
    cairo_save(cr);
    cairo_transform(cr, &own);
    drawContent(cr, alpha);
    cairo_restore(cr);
}

EventDispatcher* NativeDisplayObject::bubbleParent() const
{
    return _parent;
}

} // namespace platform::display
