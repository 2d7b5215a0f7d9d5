#pragma once
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

namespace platform::display {

/// A 2D affine transformation: a point (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static Matrix identity() { return {}; }

    /// Appends `m`: the result first applies this matrix, then `m`.
    void concat(const Matrix& m);
    /// Prepends `m`: the result first applies `m`, then this matrix.
    void prepend(const Matrix& m);
    void invert();
    Matrix inverted() const
    {
        Matrix m = *this;
        m.invert();
        return m;
    }
    void translate(double dx, double dy)
    {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy);
    void rotate(double radians);

    Point transformPoint(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point transformPoint(const Point& p) const { return transformPoint(p.x, p.y); }
    /// The transformation without the translation (for distances).
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    /// The axis-aligned box around the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;

    bool operator==(const Matrix&) const = default;
};

} // namespace platform::display
