/*
 * Checks the geometry and the properties of single display objects: bounds, conversion of points,
 * hit tests, sizing, value ranges and the matrix put together from them. Several tests share one
 * nested tree whose numbers can be worked out by hand, while others run tables of cases over fresh
 * quads. Comparisons allow a small tolerance where rotation or division rounds, and demand equal
 * doubles where a result has to be reproduced exactly, so loosening or tightening one changes what
 * the test promises.
 */
#include "platform/display/DisplayObject.hpp"

#include <gmock/gmock.h>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::Error;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Compares each side by itself, so a failure names the one that is off. The tolerance is there
// because a quarter turn is not exact in doubles: the cosine of pi / 2 comes out as a tiny number
// instead of 0.
void expectRect(const Rectangle& actual, const Rectangle& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

/// A stage holding a container at (100, 50) scaled by 2, which holds a 10 x 20 quad at
/// (5, 5) turned a quarter about its pivot (5, 10). In the container the quad covers
/// (-5, 0) to (15, 10); on the stage (90, 50) to (130, 70).
struct NestedTree {
    // A point (x, y) of the quad lands at (15 - y, x) in the container and at (130 - 2y, 50 + 2x)
    // on the stage. The quad's point (1, 19) is thus the container's (-4, 1) and the stage's (92,
    // 52), which the tests below use again and again.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(400, 300);
    std::shared_ptr<DisplayObjectContainer> box = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<Quad> quad = std::make_shared<Quad>(10, 20);

    NestedTree()
    {
        box->setX(100);
        box->setY(50);
        box->setScaleX(2);
        box->setScaleY(2);
        quad->setX(5);
        quad->setY(5);
        quad->setPivotX(5);
        quad->setPivotY(10);
        quad->setRotation(std::numbers::pi / 2);
        box->addChild(quad);
        stage->addChild(box);
    }
    // Passing true makes it a touch test, which respects the flags of the objects. The answer may
    // be the stage itself, or null for a point outside it.
    DisplayObject* hitOnStage(double x, double y) { return stage->hitTest({x, y}, true); }
};

} // namespace

TEST(DisplayObjectTest, BoundsFollowNestedTransformsPivotsAndRotation)
{
    NestedTree t;
    expectRect(t.quad->getBounds(t.quad.get()), {0, 0, 10, 20});
    // Without an argument the bounds are in the parent's space. The quarter turn swaps the sides,
    // so the 10 x 20 quad is 20 wide and 10 high there, as width and height say too.
    expectRect(t.quad->bounds(), {-5, 0, 20, 10});
    expectRect(t.quad->getBounds(nullptr), {90, 50, 40, 20});
    expectRect(t.quad->getBounds(t.stage.get()), {90, 50, 40, 20});
    expectRect(t.box->getBounds(nullptr), {90, 50, 40, 20});
    EXPECT_NEAR(t.quad->width(), 20, 1e-9);
    EXPECT_NEAR(t.quad->height(), 10, 1e-9);

    // From a sibling's space: the sibling sits at (-5, 0) of the container, scaled by 2.
    auto sibling = std::make_shared<Quad>(1, 1);
    // Maps its own x to -5 + 2x in the container. The quad's range from -5 to 15 there becomes 0
    // to 10 here, while the height stays 10.
    sibling->setX(-5);
    sibling->setScaleX(2);
    t.box->addChild(sibling);
    expectRect(t.quad->getBounds(sibling.get()), {0, 0, 10, 10});

    const Point global = t.quad->localToGlobal({1, 19});
    EXPECT_NEAR(global.x, 92, 1e-9);
    EXPECT_NEAR(global.y, 52, 1e-9);
    const Point local = t.quad->globalToLocal(global);
    EXPECT_NEAR(local.x, 1, 1e-9);
    EXPECT_NEAR(local.y, 19, 1e-9);
}

// Compares with plain equality on purpose: any quicker way of bounding a quad that is not turned
// must give the very doubles that transforming the corners gives. In the second case the scale of
// -1 puts the 30 wide quad at x -20 to 10, so its left and right corners change places.
TEST(DisplayObjectTest, AMovedScaledOrFlippedQuadIsBoundedExactlyByItsFourTransformedCorners)
{
    struct Case {
        double x, y, scaleX, scaleY, pivotX;
    };
    for (const Case& c : {Case{7.25, -2, 3, 0.5, 0}, Case{10, 4, -1, 1, 0}, Case{0.1, 0.7, -0.3, -2.5, 3},
                          Case{-3, 5, 1.0 / 3, 0.9375, 1.5}}) {
        SCOPED_TRACE(c.scaleX);
        auto box = std::make_shared<DisplayObjectContainer>();
        box->setX(11.5);
        box->setScaleY(1.1);
        auto quad = std::make_shared<Quad>(30, 17);
        quad->setX(c.x);
        quad->setY(c.y);
        quad->setScaleX(c.scaleX);
        quad->setScaleY(c.scaleY);
        quad->setPivotX(c.pivotX);
        box->addChild(quad);
        for (const DisplayObject* space : {static_cast<const DisplayObject*>(box.get()),
                                           static_cast<const DisplayObject*>(nullptr)}) {
            // The null space takes in the container's offset of 11.5 and its vertical scale of 1.1
            // as well, so the numbers pass through two matrices.
            const Matrix m = quad->getTransformationMatrix(space);
            const Point corners[4] = {m.transformPoint(0, 0), m.transformPoint(30, 0), m.transformPoint(0, 17),
                                      m.transformPoint(30, 17)};
            const Rectangle expected = Rectangle::around(corners, 4);
            const Rectangle bounds = quad->getBounds(space);
            EXPECT_EQ(bounds.x, expected.x);
            EXPECT_EQ(bounds.y, expected.y);
            EXPECT_EQ(bounds.width, expected.width);
            EXPECT_EQ(bounds.height, expected.height);
        }
    }
}

// The path between two objects leads over an ancestor they share. The stranger has a parent too,
// but the walk up from there never meets the quad's stage.
TEST(DisplayObjectTest, ObjectsInDifferentTreesHaveNoCommonSpace)
{
    NestedTree t;
    const auto stranger = std::make_shared<Quad>(5, 5);
    auto outside = std::make_shared<DisplayObjectContainer>();
    outside->addChild(stranger);
    EXPECT_THAT([&] { t.quad->getTransformationMatrix(stranger.get()); },
                ThrowsMessage<Error>(StrEq("Object not connected to target")));
}

TEST(DisplayObjectTest, HitTestsGoThroughNestedTransformsAndRespectFlags)
{
    NestedTree t;
    EXPECT_EQ(t.hitOnStage(92, 52), t.quad.get());
    // Stage x 89 is container x -5.5, just left of the quad, which begins at -5.
    EXPECT_EQ(t.hitOnStage(89, 52), t.stage.get()); // nothing else there: the stage itself
    EXPECT_EQ(t.hitOnStage(-1, 10), nullptr);       // off the stage
    // The stage is 400 wide and its right edge lies outside, so x 399 would be the last whole
    // pixel to hit.
    EXPECT_EQ(t.hitOnStage(400, 10), nullptr);

    t.quad->setTouchable(false);
    EXPECT_EQ(t.hitOnStage(92, 52), t.stage.get());
    // The same point and the same untouchable quad as before, so the second argument alone makes
    // the difference.
    EXPECT_EQ(t.stage->hitTest({92, 52}, false), t.quad.get()); // not a touch test: flags ignored
    t.quad->setTouchable(true);
    // Hiding the container takes the quad out of the touch test with it, although the quad itself
    // is still visible.
    t.box->setVisible(false);
    EXPECT_EQ(t.hitOnStage(92, 52), t.stage.get());
    t.box->setVisible(true);
    t.quad->setAlpha(0); // transparent objects still catch touches
    EXPECT_EQ(t.hitOnStage(92, 52), t.quad.get());
}

// The clip is given in the container's own space. From 0 to 10 there, it covers 100 to 120 across
// and 50 to 70 down the stage, while the quad reaches beyond it on the left and the right.
TEST(DisplayObjectTest, AClipRectangleLimitsHitsAndBoundsWithItsLeftAndTopEdgesInside)
{
    NestedTree t;
    t.box->setClipRect(Rectangle{0, 0, 10, 10});
    EXPECT_EQ(t.hitOnStage(92, 52), t.stage.get()); // container x -4: clipped away
    EXPECT_EQ(t.hitOnStage(100, 60), t.quad.get()); // container (0, 5): on the clip's left edge
    EXPECT_EQ(t.hitOnStage(110, 60), t.quad.get());
    EXPECT_EQ(t.hitOnStage(120, 60), t.stage.get()); // container x 10: the clip's right edge
    // The quad's 20 x 10 in the container is cut to 10 x 10 by the clip, then doubled by the
    // container's scale.
    expectRect(t.box->getBounds(nullptr), {100, 50, 20, 20});
}

TEST(DisplayObjectTest, WidthAndHeightSettersScaleTheObjectToThatSize)
{
    NestedTree t;
    // The container measures 40 at scale 2, so 20 at scale 1, and 100 needs a scale of 5.
    // Multiplying without regard to the scale already set would go wrong here.
    t.box->setWidth(100); // 20 wide at scale 1 inside the stage
    EXPECT_NEAR(t.box->scaleX(), 5, 1e-12);
    EXPECT_NEAR(t.box->width(), 100, 1e-9);

    auto plain = std::make_shared<Quad>(10, 20);
    plain->setWidth(30);
    plain->setHeight(5);
    EXPECT_NEAR(plain->scaleX(), 3, 1e-12);
    EXPECT_NEAR(plain->scaleY(), 0.25, 1e-12);

    plain->setScaleX(-1); // mirrored stays mirrored
    // The quad is back to 10 wide at scale -1. Doubling the width changes the size of the scale
    // and keeps its sign.
    plain->setWidth(20);
    EXPECT_NEAR(plain->scaleX(), -2, 1e-12);

    auto empty = std::make_shared<DisplayObjectContainer>();
    empty->setScaleX(0.5);
    // No scale can stretch a width of 0 to 50, and working one out would divide by zero.
    empty->setWidth(50); // measures 0: keeps its scale
    EXPECT_EQ(empty->scaleX(), 0.5);

    auto flat = std::make_shared<Quad>(10, 0);
    // At scale 0 the present width is 0 and says nothing about the real extent. That is still 10,
    // so 25 gives a scale of 2.5, while the height of 0 below has no extent to scale.
    flat->setScaleX(0); // a zero scale can still be sized on an axis that has extent
    flat->setWidth(25);
    EXPECT_NEAR(flat->scaleX(), 2.5, 1e-12);
    flat->setHeight(10);
    EXPECT_EQ(flat->scaleY(), 1);
}

// Setting a width and reading it back must give the same double wherever some scale allows it. A
// plain division is not enough: 1 / 49 times 49 falls just short of 1.
TEST(DisplayObjectTest, ASizeThatSomeScaleGivesIsReadBackExactly)
{
    struct Case {
        double natural;
        double size;
    };
    // size / natural rounds to a scale that measures an ulp short of the size; the next scale
    // up measures it exactly.
    const Case cases[] = {{49, 1}, {49, 16}, {98, 1}, {103, 256}, {161, 8}, {187, 512}, {10, 30}, {20, 5}};
    // The quads are square, so one pair of numbers tests both axes.
    for (const auto& [natural, size] : cases) {
        auto quad = std::make_shared<Quad>(natural, natural);
        quad->setWidth(size);
        quad->setHeight(size);
        EXPECT_EQ(quad->width(), size) << natural << " to " << size;
        EXPECT_EQ(quad->height(), size) << natural << " to " << size;

        // A container gets its size from its child's bounds, so the rounding must come out right
        // on that way too.
        auto box = std::make_shared<DisplayObjectContainer>();
        box->addChild(std::make_shared<Quad>(natural, natural));
        box->setWidth(size);
        box->setHeight(size);
        EXPECT_EQ(box->width(), size) << natural << " to " << size;
        EXPECT_EQ(box->height(), size) << natural << " to " << size;

        // For a mirrored quad the neighbouring scale has to be sought by size, away from zero, and
        // not simply as the next larger number.
        quad->setScaleX(-1);
        quad->setWidth(size);
        EXPECT_EQ(quad->width(), size) << "mirrored " << natural << " to " << size;
        EXPECT_LT(quad->scaleX(), 0);
    }
}

TEST(DisplayObjectTest, ASizeNoScaleGivesIsNeverReadBackShort)
{
    // No scale makes a 100-wide quad measure exactly 7, 14, 28, ...: the nearest width is taken,
    // and of two as near the one above, so that rounding a position down loses no pixel.
    for (const double size : {7.0, 14.0, 28.0, 29.0, 55.0, 56.0, 57.0, 109.0, 201.0, 255.0}) {
        Quad quad(100, 100);
        quad.setWidth(size);
        quad.setHeight(size);
        // A reading of 6.999... rounded down would give 6 where 7 was asked for, so a tiny excess
        // is accepted and a shortfall is not.
        EXPECT_GE(quad.width(), size);
        EXPECT_GE(quad.height(), size);
        EXPECT_NEAR(quad.width(), size, 1e-12);
        EXPECT_NEAR(quad.height(), size, 1e-12);
    }
}

TEST(DisplayObjectTest, PropertiesAreKeptInTheirRanges)
{
    auto q = std::make_shared<Quad>(1, 1);
    // Angles are brought into the range from -pi to pi by full turns: 3 pi / 2 less 2 pi is -pi /
    // 2.
    q->setRotation(3 * std::numbers::pi / 2);
    EXPECT_NEAR(q->rotation(), -std::numbers::pi / 2, 1e-12);
    q->setRotation(-5 * std::numbers::pi);
    // -5 pi lies on the border of the range, where rounding decides between pi and -pi, so the
    // sign is left open.
    EXPECT_NEAR(std::abs(q->rotation()), std::numbers::pi, 1e-12);
    q->setAlpha(1.5);
    EXPECT_EQ(q->alpha(), 1);
    q->setAlpha(-2);
    EXPECT_EQ(q->alpha(), 0);

    q->setColorMultiplier(0x80FF0000);
    EXPECT_EQ(q->colorMultiplier(), 0x80FF0000u);
    // The top byte 0x80 is 128 and becomes the alpha multiplier, about 0.502. The green byte is
    // 00, hence the 0 below.
    EXPECT_NEAR(q->colorTransform().alphaMultiplier, 128 / 255.0, 1e-12);
    EXPECT_EQ(q->colorTransform().greenMultiplier, 0);
}

// Each case starts from a fresh quad and changes one property at most, so a failure points at that
// property. A negative scale still shows something; just a scale of exactly 0 leaves no area.
TEST(DisplayObjectTest, VisibleAreaNeedsVisibilityAlphaAndScale)
{
    struct Case {
        const char* what;
        void (*change)(DisplayObject&);
        bool visible;
    };
    const Case cases[] = {
        {"plain", [](DisplayObject&) {}, true},
        {"invisible", [](DisplayObject& o) { o.setVisible(false); }, false},
        {"transparent", [](DisplayObject& o) { o.setAlpha(0); }, false},
        {"nearly transparent", [](DisplayObject& o) { o.setAlpha(0.01); }, true},
        {"flat x", [](DisplayObject& o) { o.setScaleX(0); }, false},
        {"flat y", [](DisplayObject& o) { o.setScaleY(0); }, false},
        {"mirrored", [](DisplayObject& o) { o.setScaleX(-1); }, true},
    };
    for (const auto& c : cases) {
        auto q = std::make_shared<Quad>(1, 1);
        c.change(*q);
        EXPECT_EQ(q->hasVisibleArea(), c.visible) << c.what;
    }
}

// A matrix set as a whole is returned unchanged, even if the separate properties cannot express
// it. The properties are derived from it for reading, and the first of them to be set again makes
// the matrix be rebuilt from them, which loses the skew.
TEST(DisplayObjectTest, AWholeTransformationIsKeptUntilOneOfItsPartsIsSetAgain)
{
    auto parent = std::make_shared<DisplayObjectContainer>();
    auto quad = std::make_shared<Quad>(10, 10);
    parent->addChild(quad);
    quad->setPivotX(3);
    // A skewed, mirrored matrix: no position, scale and rotation alone give it.
    const Matrix skewed{2, 0.5, 1, -1.5, 40, 30};
    quad->setTransformationMatrix(skewed);
    EXPECT_EQ(quad->transformationMatrix(), skewed);
    EXPECT_EQ(quad->getBounds(parent.get()), skewed.transformRect(Rectangle{0, 0, 10, 10}));
    EXPECT_EQ(quad->x(), 40);
    EXPECT_EQ(quad->y(), 30);
    // The pivot of 3 set earlier is gone: the matrix already says where the origin lands, and a
    // remaining pivot would shift the object a second time.
    EXPECT_EQ(quad->pivotX(), 0);
    EXPECT_NEAR(quad->scaleX(), std::hypot(2, 0.5), 1e-12);
    EXPECT_NEAR(quad->rotation(), std::atan2(0.5, 2), 1e-12);
    // The determinant, -3.5, divided by the horizontal scale of about 2.06 gives about -1.70. The
    // minus sign carries the mirroring.
    EXPECT_NEAR(quad->scaleY(), (2 * -1.5 - 0.5 * 1) / std::hypot(2, 0.5), 1e-12);

    quad->setX(50);
    const Matrix rebuilt = quad->transformationMatrix();
    EXPECT_EQ(rebuilt.tx, 50);
    EXPECT_NEAR(rebuilt.a, 2, 1e-12);
    EXPECT_NEAR(rebuilt.b, 0.5, 1e-12);
}

// Reading the matrix first and moving afterwards must leave no trace in the result. Adding the
// difference of the move to the old offset could round differently from computing the offset
// afresh, so all six numbers are compared exactly.
TEST(DisplayObjectTest, MovingAnObjectWhoseMatrixWasReadGivesTheMatrixOfOneMadeInItsNewPlace)
{
    // Pivot, scale and rotation all take part in the offset, so a move that just stored the new
    // position as the offset would be caught.
    const auto place = [](Quad& quad, double x, double y) {
        quad.setPivotX(3);
        quad.setPivotY(-2);
        quad.setScaleX(1.5);
        quad.setScaleY(0.5);
        quad.setRotation(0.7);
        quad.setX(x);
        quad.setY(y);
    };
    Quad moved(10, 10);
    place(moved, 4, 5);
    (void)moved.transformationMatrix();
    moved.setX(40.25);
    moved.setY(-7);

    Quad made(10, 10);
    place(made, 40.25, -7);
    const Matrix& a = moved.transformationMatrix();
    const Matrix& b = made.transformationMatrix();
    EXPECT_EQ(std::tie(a.a, a.b, a.c, a.d, a.tx, a.ty), std::tie(b.a, b.b, b.c, b.d, b.tx, b.ty));
    // The move still reaches whoever keeps bounds that depend on it.
    EXPECT_EQ(moved.getBounds(nullptr), made.getBounds(nullptr));
}
