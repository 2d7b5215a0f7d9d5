#pragma once
#include <cmath>

namespace platform::display {

/// A position or a distance in some display object's coordinate space.
struct Point {
    double x = 0;
    double y = 0;

    double length() const { return std::hypot(x, y); }
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    bool operator==(const Point&) const = default;
};

} // namespace platform::display
