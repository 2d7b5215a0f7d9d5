/*
 * Composes, inverts and applies affine transformations. Scaling and rotating build a small matrix
 * and append it through concat(), so they act after what the matrix already does and also move its
 * translation.
 */
#include "platform/display/Matrix.hpp"

#include <cmath>

namespace platform::display {

void Matrix::concat(const Matrix& m)
{
    // The copy is needed because each result uses old values that the assignments overwrite; it
    // also lets a matrix be appended to itself.
    const Matrix t = *this;
    a = t.a * m.a + t.b * m.c;
    b = t.a * m.b + t.b * m.d;
    c = t.c * m.a + t.d * m.c;
    d = t.c * m.b + t.d * m.d;
    tx = t.tx * m.a + t.ty * m.c + m.tx;
    ty = t.tx * m.b + t.ty * m.d + m.ty;
}

void Matrix::prepend(const Matrix& m)
{
    Matrix r = m;
    r.concat(*this);
    *this = r;
}

void Matrix::invert()
{
    const double det = a * d - b * c;
    if (det == 0) {
        // A collapsed transformation (a zero scale) has no inverse: every point maps to NaN,
        // which no rectangle contains, so hit tests through it find nothing.
        const double nan = std::nan("");
        *this = Matrix{nan, nan, nan, nan, nan, nan};
        return;
    }
    // Scales 2 and 4 with translation (6, 8) give det 8 and invert to scales 0.5 and 0.25 with
    // translation (-3, -2).
    const Matrix t = *this;
    a = t.d / det;
    b = -t.b / det;
    c = -t.c / det;
    d = t.a / det;
    tx = (t.c * t.ty - t.d * t.tx) / det;
    ty = (t.b * t.tx - t.a * t.ty) / det;
}

void Matrix::scale(double sx, double sy)
{
    concat(Matrix{sx, 0, 0, sy, 0, 0});
}

void Matrix::rotate(double radians)
{
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    // A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1).
    concat(Matrix{cs, sn, -sn, cs, 0, 0});
}

Rectangle Matrix::transformRect(const Rectangle& r) const
{
    // All four corners are needed, since a rotation can make any of them the extreme one. A 10 by
    // 10 square turned by 45 degrees gets a box about 14.14 wide.
    const Point corners[4] = {transformPoint(r.left(), r.top()), transformPoint(r.right(), r.top()),
                              transformPoint(r.left(), r.bottom()), transformPoint(r.right(), r.bottom())};
    return Rectangle::around(corners, 4);
}

} // namespace platform::display
