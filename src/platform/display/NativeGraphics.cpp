/*
 * Records filled rectangles and rounded rectangles and replays them into cairo in the order they
 * were added. The drawing calls pass through add(), which copies the current fill into the shape,
 * so beginFill has to come first and a later fill leaves recorded shapes alone. draw() and hits()
 * take their corner radii from the same helper, which keeps the clickable area equal to the
 * painted one. Changes to the shapes are reported through changing().
 */
#include "platform/display/NativeGraphics.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/NativeDisplayObject.hpp"

namespace platform::display {

namespace {

/// A rectangle of negative size spans the same area from its other corner.
Rectangle normalised(double x, double y, double w, double h)
{
    // For example, x 10 with width -4 becomes x 6 with width 4. The clamps in radii() rely on
    // sides that are not negative.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return {x, y, w, h};
}

bool finite(const Rectangle& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

/// The corner radii of a rounded rectangle, cut to half its sides.
void radii(const NativeGraphics::Shape& s, double& rx, double& ry)
{
    // The ellipse sizes are full diameters, hence the halving. A 100 by 20 rectangle with a 40 by
    // 40 ellipse gets rx 20 and ry 10.
    rx = std::clamp(s.ellipseWidth / 2, 0.0, s.rect.width / 2);
    ry = std::clamp(s.ellipseHeight / 2, 0.0, s.rect.height / 2);
}

} // namespace

void NativeGraphics::beginFill(std::uint32_t color, double alpha)
{
    // Drops bits above the 24 of the colour, since opacity comes from alpha alone; a NaN alpha
    // counts as opaque.
    _fill = Fill{color & 0xFFFFFF, std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0)};
}

void NativeGraphics::endFill()
{
    _fill.reset();
}

void NativeGraphics::add(Shape shape)
{
    // A shape drawn without a fill, or with a NaN or infinite side, is dropped silently; one such
    // number would spoil bounds() for all the shapes.
    if (!_fill || !finite(shape.rect))
        return;
    shape.color = _fill->color;
    shape.alpha = _fill->alpha;
    changing();
    _shapes.push_back(shape);
    changing();
}

void NativeGraphics::drawRect(double x, double y, double width, double height)
{
    add({normalised(x, y, width, height)});
}

void NativeGraphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                                   double ellipseHeight)
{
    // NaN means the same as the width. This has to come before positive(), which would turn it
    // into 0 and so into square corners.
    if (std::isnan(ellipseHeight))
        ellipseHeight = ellipseWidth;
    const auto positive = [](double v) { return std::isfinite(v) && v > 0 ? v : 0; };
    add({normalised(x, y, width, height), positive(ellipseWidth), positive(ellipseHeight)});
}

void NativeGraphics::clear()
{
    // Called before the shapes go, because afterwards bounds() is empty. The fill goes too, so
    // drawing again needs a new beginFill.
    changing();
    _shapes.clear();
    _fill.reset();
}

void NativeGraphics::changing() const
{
    // An owner can place the change on its overlay; without one only the global count can tell of
    // it.
    if (_owner)
        _owner->damage();
    else
        NativeDisplayObject::changed();
}

Rectangle NativeGraphics::bounds() const
{
    if (_shapes.empty())
        return {};
    // Starts from the first shape, not from 0, so that a shape far from the origin does not
    // stretch the box back to it.
    double l = _shapes[0].rect.x, t = _shapes[0].rect.y, r = l, b = t;
    for (const Shape& s : _shapes) {
        l = std::min(l, s.rect.x);
        t = std::min(t, s.rect.y);
        r = std::max(r, s.rect.x + s.rect.width);
        b = std::max(b, s.rect.y + s.rect.height);
    }
    return {l, t, r - l, b - t};
}

bool NativeGraphics::hits(const Point& p) const
{
    for (const Shape& s : _shapes) {
        if (!s.rect.contains(p))
            continue;
        double rx = 0, ry = 0;
        radii(s, rx, ry);
        if (rx <= 0 || ry <= 0)
            return true;
        // Inside the rectangle; in a corner square, the point must lie inside that corner's ellipse.
        const double cx = std::clamp(p.x, s.rect.x + rx, s.rect.x + s.rect.width - rx);
        const double cy = std::clamp(p.y, s.rect.y + ry, s.rect.y + s.rect.height - ry);
        // Outside the corner squares at least one distance is 0 and the other at most 1, so the
        // test passes. In a 100 by 100 rectangle with radii 20, the point (2, 2) is measured from
        // (20, 20): 0.81 + 0.81 is over 1, a miss, while (10, 10) gives 0.5, a hit.
        const double dx = (p.x - cx) / rx, dy = (p.y - cy) / ry;
        if (dx * dx + dy * dy <= 1)
            return true;
    }
    return false;
}

void NativeGraphics::draw(cairo_t* cr, double alpha) const
{
    for (const Shape& s : _shapes) {
        const Rectangle& r = s.rect;
        double rx = 0, ry = 0;
        radii(s, rx, ry);
        cairo_new_path(cr);
        if (rx <= 0 || ry <= 0) {
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        } else {
            const double pi = std::numbers::pi;
            // Clockwise from the top right, each with the angle where its quarter turn begins.
            // cairo_arc joins each arc to the previous one with a line, which makes the straight
            // sides.
            const struct {
                double cx, cy, from;
            } corners[4] = {{r.x + r.width - rx, r.y + ry, -pi / 2},
                            {r.x + r.width - rx, r.y + r.height - ry, 0},
                            {r.x + rx, r.y + r.height - ry, pi / 2},
                            {r.x + rx, r.y + ry, pi}};
            for (const auto& c : corners) {
                // The scale turns a unit circle into the ellipse. Points already in the path stay
                // put when the matrix is restored, so only this arc is stretched.
                cairo_save(cr);
                cairo_translate(cr, c.cx, c.cy);
                cairo_scale(cr, rx, ry);
                cairo_arc(cr, 0, 0, 1, c.from, c.from + pi / 2);
                cairo_restore(cr);
            }
            cairo_close_path(cr);
        }
        cairo_set_source_rgba(cr, ((s.color >> 16) & 0xFF) / 255.0, ((s.color >> 8) & 0xFF) / 255.0,
                              (s.color & 0xFF) / 255.0, s.alpha * alpha);
        cairo_fill(cr);
    }
}

} // namespace platform::display
