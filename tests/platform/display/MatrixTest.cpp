/*
 * Checks the order in which transformations combine, inversion, and the edge rules of rectangles
 * against points worked out by hand.
 */
#include "platform/display/Matrix.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using platform::display::Matrix;
using platform::display::Point;
using platform::display::Rectangle;

TEST(MatrixTest, ConcatAppliesThisMatrixFirstAndInvertUndoesIt)
{
    Matrix m;
    m.scale(2, 3);
    m.rotate(std::numbers::pi / 2);
    m.translate(10, 20);
    // (1, 1) scaled to (2, 3), turned a quarter (y down) to (-3, 2), then moved.
    const Point p = m.transformPoint(1, 1);
    // (-3 + 10, 2 + 20) = (7, 22). A tolerance is needed because the cosine of the rounded quarter
    // turn is not exactly zero.
    EXPECT_NEAR(p.x, 7, 1e-12);
    EXPECT_NEAR(p.y, 22, 1e-12);

    const Point back = m.inverted().transformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);

    Matrix first{1, 0, 0, 1, 5, 0};
    // (1, 1) becomes (2, 2), then (7, 2). In the opposite order it would be (12, 2).
    first.prepend(Matrix{2, 0, 0, 2, 0, 0}); // scale, then move
    EXPECT_EQ(first.transformPoint(1, 1), (Point{7, 2}));
}

TEST(MatrixTest, ACollapsedMatrixInvertsToOneThatMapsNowhere)
{
    // Every x is mapped to 3, so the determinant is zero and no true inverse exists.
    const Matrix flat{0, 0, 0, 1, 3, 4};
    const Point p = flat.inverted().transformPoint(1, 1);
    EXPECT_TRUE(std::isnan(p.x));
    // Comparisons with NaN are false, so even a huge rectangle does not contain the point.
    EXPECT_FALSE((Rectangle{-1e9, -1e9, 2e9, 2e9}.contains(p)));
}

TEST(RectangleTest, LeftAndTopEdgesAreInsideRightAndBottomOutside)
{
    const Rectangle r{0, 0, 100, 50};
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(99.999, 49.999));
    EXPECT_FALSE(r.contains(100, 10));
    EXPECT_FALSE(r.contains(10, 50));
    EXPECT_FALSE(r.contains(-0.001, 10));

    EXPECT_EQ(r.intersection({50, 25, 100, 100}), (Rectangle{50, 25, 50, 25}));
    EXPECT_TRUE(r.intersection({100, 0, 10, 10}).isEmpty()); // touching edges share nothing
    EXPECT_FALSE(r.intersects({100, 0, 10, 10}));
    // Spans x from -10 to 100 and y from 0 to 60.
    EXPECT_EQ(r.unite({-10, 40, 5, 20}), (Rectangle{-10, 0, 110, 60}));
}
