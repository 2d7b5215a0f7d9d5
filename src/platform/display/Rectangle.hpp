#pragma once
#include <algorithm>

#include "platform/display/Point.hpp"

namespace platform::display {

/// An axis-aligned rectangle: top-left corner and size. A point on the left or top edge lies
/// inside; one on the right or bottom edge lies outside.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool contains(const Point& p) const { return contains(p.x, p.y); }
    bool operator==(const Rectangle&) const = default;

    /// Whether the two share an area (touching edges do not count).
    bool intersects(const Rectangle& o) const
    {
        return std::max(left(), o.left()) < std::min(right(), o.right()) &&
               std::max(top(), o.top()) < std::min(bottom(), o.bottom());
    }
    /// The shared area; an empty rectangle at (0, 0) when there is none.
    Rectangle intersection(const Rectangle& o) const
    {
        const double l = std::max(left(), o.left());
        const double t = std::max(top(), o.top());
        const double r = std::min(right(), o.right());
        const double b = std::min(bottom(), o.bottom());
        if (l >= r || t >= b)
            return {};
        return {l, t, r - l, b - t};
    }
    /// The smallest rectangle holding both, empty ones included as points.
    Rectangle unite(const Rectangle& o) const
    {
        const double l = std::min(left(), o.left());
        const double t = std::min(top(), o.top());
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    /// The smallest rectangle around the given corner points.
    static Rectangle around(const Point* points, int count)
    {
        double l = points[0].x, r = points[0].x, t = points[0].y, b = points[0].y;
        for (int i = 1; i < count; ++i) {
            l = std::min(l, points[i].x);
            r = std::max(r, points[i].x);
            t = std::min(t, points[i].y);
            b = std::max(b, points[i].y);
        }
        return {l, t, r - l, b - t};
    }
};

} // namespace platform::display
