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
    _x = value;
    changed();
}

void NativeDisplayObject::setY(double value)
{
    _y = value;
    changed();
}

void NativeDisplayObject::setScaleX(double value)
{
    _scaleX = value;
    changed();
}

void NativeDisplayObject::setScaleY(double value)
{
    _scaleY = value;
    changed();
}

void NativeDisplayObject::setRotation(double degrees)
{
    double r = std::fmod(degrees, 360.0);
    if (r > 180)
        r -= 360;
    else if (r < -180)
        r += 360;
    _rotation = r;
    changed();
}

void NativeDisplayObject::setAlpha(double value)
{
    _alpha = std::clamp(value, 0.0, 1.0);
    changed();
}

void NativeDisplayObject::setVisible(bool value)
{
    _visible = value;
    changed();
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
    if (_parent)
        _parent->removeChild(this);
}

Matrix NativeDisplayObject::transformationMatrix() const
{
    const double radians = _rotation * std::numbers::pi / 180;
    const double cs = _rotation == 0 ? 1 : std::cos(radians);
    const double sn = _rotation == 0 ? 0 : std::sin(radians);
    return {_scaleX * cs, _scaleX * sn, -_scaleY * sn, _scaleY * cs, _x, _y};
}

Matrix NativeDisplayObject::concatenatedMatrix() const
{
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

void NativeDisplayObject::drawInto(cairo_t* cr, double parentAlpha) const
{
    const double alpha = parentAlpha * _alpha;
    if (!_visible || alpha <= 0 || _scaleX == 0 || _scaleY == 0)
        return;
    const Matrix m = transformationMatrix();
    const cairo_matrix_t own = {m.a, m.b, m.c, m.d, m.tx, m.ty};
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
