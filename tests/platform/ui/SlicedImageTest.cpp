// The component set's nine-slice, three-slice and tiled images: their pieces at several
// sizes, their errors, and that they batch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/SubTexture.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/ui/ComponentSet.hpp"
#include "platform/ui/NineSliceImage.hpp"
#include "platform/ui/ThreeSliceImage.hpp"
#include "platform/ui/TiledImage.hpp"

using platform::display::NullRenderer;
using platform::display::NullTexture;
using platform::display::Rectangle;
using platform::display::SubTexture;
using platform::runtime::Error;
using platform::ui::ComponentSet;
using platform::ui::NineSliceImage;
using platform::ui::SlicedImage;
using platform::ui::ThreeSliceImage;
using platform::ui::TiledImage;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Width and height are in points; the texture has that many times the scale in pixels, so 20 x 20
// at scale 2 holds 40 x 40 pixels.
std::shared_ptr<NullTexture> texture(double w, double h, double scale = 1)
{
    return std::make_shared<NullTexture>(w, h, scale);
}

// Keeps the order of the pieces, so a comparison with a list also fixes the order in which they
// are drawn up.
std::vector<Rectangle> boundsOf(const SlicedImage& image)
{
    std::vector<Rectangle> out;
    for (const auto& p : image.pieces())
        out.push_back(p.bounds);
    return out;
}

/// Restores the global scale factor when a test ends.
struct GlobalScale {
    // The old factor is read in the initializer, before the body replaces it; the other way round
    // there would be nothing to restore.
    explicit GlobalScale(double value) : previous(ComponentSet::globalScaleFactor())
    {
        ComponentSet::setGlobalScaleFactor(value);
    }
    // Runs on an early return from a failed ASSERT too, so the factor doesn't leak into the next
    // test.
    ~GlobalScale() { ComponentSet::setGlobalScaleFactor(previous); }
    double previous;
};

} // namespace

TEST(SlicedImageTest, ANineSliceImageKeepsItsCornersAndStretchesEdgesAndCentreAtEverySize)
{
    // A 30 x 40 texture with the centre (10, 12, 8, 20): corners 10 and 12 wide on the left,
    // 12 and 8 on the right.
    NineSliceImage image(texture(30, 40), {10, 12, 8, 20});
    // Before any size is set, the image has the size of its texture.
    EXPECT_EQ(image.width(), 30);
    EXPECT_EQ(image.height(), 40);

    // The xs and ys are the cut lines between columns and rows. At 200 wide the right corner keeps
    // its 12 points, so its cut is at 188. At 22 x 20 the corners fill everything and the two
    // inner cuts coincide.
    const struct {
        double w, h;
        double xs[4], ys[4];
    } sizes[] = {
        {30, 40, {0, 10, 18, 30}, {0, 12, 32, 40}},
        {200, 100, {0, 10, 188, 200}, {0, 12, 92, 100}},
        {22, 20, {0, 10, 10, 22}, {0, 12, 12, 20}},
    };
    for (const auto& s : sizes) {
        image.setWidth(s.w);
        image.setHeight(s.h);
        EXPECT_EQ(image.width(), s.w);
        EXPECT_EQ(image.height(), s.h);
        std::vector<Rectangle> expected;
        // Pieces run row by row from the left, and cells without area are left out: 22 x 20 gives
        // only the four corners.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (s.xs[c + 1] > s.xs[c] && s.ys[r + 1] > s.ys[r])
                    expected.push_back({s.xs[c], s.ys[r], s.xs[c + 1] - s.xs[c], s.ys[r + 1] - s.ys[r]});
        EXPECT_EQ(boundsOf(image), expected) << s.w << " x " << s.h;
    }
    // The texture is cut where the centre is, whatever the size.
    const auto& centre = image.pieces()[0];
    // Piece 0 is the top-left corner, here at the last size of the loop. Its 10 of 30 pixels
    // across and 12 of 40 down are given as fractions of the texture.
    EXPECT_EQ(centre.texCoords, (Rectangle{0, 0, 10.0 / 30, 12.0 / 40}));
}

TEST(SlicedImageTest, ImagesSmallerThanTheirCornersShrinkTheCornersInProportion)
{
    NineSliceImage nine(texture(30, 30), {10, 10, 10, 10});
    // Only the width is too small. The height of 40 still holds two corners of 10 and a middle row
    // of 20.
    nine.setWidth(10);
    nine.setHeight(40);
    // Corners of 10 and 10 in 10 points: 5 each, no middle column.
    EXPECT_EQ(boundsOf(nine),
              (std::vector<Rectangle>{{0, 0, 5, 10}, {5, 0, 5, 10}, {0, 10, 5, 20}, {5, 10, 5, 20}, {0, 30, 5, 10},
                                      {5, 30, 5, 10}}));
    // A negative width counts as 0 and leaves nothing to draw.
    nine.setWidth(-3);
    EXPECT_TRUE(nine.pieces().empty());
    EXPECT_EQ(nine.width(), 0);
}

TEST(SlicedImageTest, AThreeSliceImageStretchesOnlyItsMiddleAlongItsDirection)
{
    // A 60 x 40 texture: a first cap of 20 pixels, a middle of 10, a last cap of 30.
    ThreeSliceImage horizontal(texture(60, 40), 20, 10);
    // The caps keep 20 and 30 points, so the middle gets 200 - 20 - 30 = 150. Halving the height
    // squeezes all three pieces without narrowing the caps.
    horizontal.setWidth(200);
    horizontal.setHeight(20);
    EXPECT_EQ(boundsOf(horizontal), (std::vector<Rectangle>{{0, 0, 20, 20}, {20, 0, 150, 20}, {170, 0, 30, 20}}));
    // Stretching changes the bounds only: the middle still shows pixels 20 to 30 of the 60.
    EXPECT_DOUBLE_EQ(horizontal.pieces()[1].texCoords.x, 20.0 / 60);
    EXPECT_DOUBLE_EQ(horizontal.pieces()[1].texCoords.width, 10.0 / 60);

    // The last cap is what the first two slices leave, 60 - 25 - 10 = 25, so a height of 300 gives
    // the middle 250.
    ThreeSliceImage vertical(texture(40, 60), 25, 10, ThreeSliceImage::Direction::Vertical);
    vertical.setHeight(300);
    EXPECT_EQ(boundsOf(vertical), (std::vector<Rectangle>{{0, 0, 40, 25}, {0, 25, 40, 250}, {0, 275, 40, 25}}));
    // Caps of 25 and 25 in 25 points shrink to 12.5 each; the cut falls on a whole pixel.
    vertical.setHeight(25);
    // The cut at 12.5 goes to 13 and the second cap takes the remaining 12, so the two meet
    // without a gap and still add up to 25.
    EXPECT_EQ(boundsOf(vertical), (std::vector<Rectangle>{{0, 0, 40, 13}, {0, 13, 40, 12}}));
}

TEST(SlicedImageTest, SlicesAreGivenInTexturePixelsAndCutOnWholeDevicePixels)
{
    // A texture of 40 pixels at scale 2 is 20 points: a centre from pixel 10 leaves corners of 5.
    NineSliceImage hiDpi(texture(20, 20, 2), {10, 10, 20, 20});
    // The right corner is 40 - 10 - 20 = 10 pixels, or 5 points, like the left one. That leaves 50
    // - 5 - 5 = 40 for the top middle, which is piece 1.
    hiDpi.setWidth(50);
    EXPECT_EQ(hiDpi.pieces()[1].bounds, (Rectangle{5, 0, 40, 5}));

    // Cuts at a global scale factor of 2 fall on half points.
    const GlobalScale scale(2);
    ThreeSliceImage bar(texture(30, 10), 10, 10);
    bar.setWidth(10.6); // caps of 10 and 10 shrink to 5.3 each
    ASSERT_EQ(bar.pieces().size(), 2u);
    // 5.3 points are 10.6 device pixels at factor 2; the cut goes to 11 pixels, which is 5.5
    // points.
    EXPECT_EQ(bar.pieces()[0].bounds, (Rectangle{0, 0, 5.5, 10}));
    EXPECT_EQ(bar.pieces()[1].bounds.x, 5.5);
    // The second cap gets the rest, 10.6 - 5.5. That difference isn't exact in binary, hence the
    // comparison with a tolerance, while 5.5 itself is exact.
    EXPECT_DOUBLE_EQ(bar.pieces()[1].bounds.width, 5.1);
}

TEST(SlicedImageTest, ATiledImageRepeatsItsTextureFromTheTopLeftAndCutsTheLastCopies)
{
    TiledImage tiled(texture(64, 32));
    // 100 is one full copy of 64 and a cut one of 36; the height of 50 is 32 and 18. That makes
    // two columns and two rows.
    tiled.setWidth(100);
    tiled.setHeight(50);
    const auto& pieces = tiled.pieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], (SlicedImage::Piece{{0, 0, 64, 32}, {0, 0, 1, 1}}));
    EXPECT_EQ(pieces[1], (SlicedImage::Piece{{64, 0, 36, 32}, {0, 0, 36.0 / 64, 1}}));
    // The last copy is cut both ways. Its texture coordinates shrink with its bounds, so the
    // pattern is cropped and not squeezed.
    EXPECT_EQ(pieces[3], (SlicedImage::Piece{{64, 32, 36, 18}, {0, 0, 36.0 / 64, 18.0 / 32}}));
    // Each copy is a quad of its own with coordinates inside the texture, so tiling needs no
    // texture wrapping. This lets a tile be part of an atlas.
    EXPECT_FALSE(tiled.texture()->repeat());
}

TEST(SlicedImageTest, BadSlicesAndMissingTexturesAreRefusedWithTheirReason)
{
    // Only the width is at fault here: 10 + 25 = 35 goes past the 30 pixels, while 10 + 5 fits.
    EXPECT_THAT([] { NineSliceImage(texture(30, 30), {10, 10, 25, 5}); },
                ThrowsMessage<Error>(StrEq("The centre rectangle (10, 10, 25, 5) does not lie inside the texture of "
                                           "30 x 30 pixels")));
    EXPECT_THAT([] { NineSliceImage(texture(30, 30), {-1, 0, 5, 5}); },
                ThrowsMessage<Error>(StrEq("The centre rectangle (-1, 0, 5, 5) does not lie inside the texture of "
                                           "30 x 30 pixels")));
    // One pixel too many is enough: 30 + 31 = 61 against 60.
    EXPECT_THAT([] { ThreeSliceImage(texture(60, 40), 30, 31); },
                ThrowsMessage<Error>(StrEq("The slices 30 and 31 do not fit into the texture's 60 pixels")));
    // A vertical image measures its slices against the height. The same 50 pixels would fit the
    // width of 60.
    EXPECT_THAT([] { ThreeSliceImage(texture(60, 40), 30, 20, ThreeSliceImage::Direction::Vertical); },
                ThrowsMessage<Error>(StrEq("The slices 30 and 20 do not fit into the texture's 40 pixels")));
    EXPECT_THAT([] { TiledImage(nullptr); }, ThrowsMessage<Error>(StrEq("A component image needs a texture")));
}

TEST(SlicedImageTest, ImagesOfOneAtlasDrawInOneBatch)
{
    // The three images use different regions of this one texture, which is what allows them to
    // share a batch.
    auto atlas = texture(128, 128);
    auto frame = std::make_shared<SubTexture>(atlas, Rectangle{0, 0, 30, 30});
    auto cap = std::make_shared<SubTexture>(atlas, Rectangle{32, 0, 60, 20});
    auto tile = std::make_shared<SubTexture>(atlas, Rectangle{0, 64, 16, 16});
    platform::display::DisplayObjectContainer root;
    auto nine = std::make_shared<NineSliceImage>(frame, Rectangle{10, 10, 10, 10});
    nine->setWidth(120);
    nine->setHeight(80);
    auto three = std::make_shared<ThreeSliceImage>(cap, 20, 20);
    three->setWidth(150);
    three->setY(90);
    auto tiled = std::make_shared<TiledImage>(tile);
    tiled->setWidth(40);
    tiled->setHeight(20);
    tiled->setY(120);
    root.addChild(nine);
    root.addChild(three);
    root.addChild(tiled);

    NullRenderer renderer;
    renderer.nextFrame();
    renderer.renderObject(root, 1);
    // The open batch has to be finished before the batches and draws are counted.
    renderer.finishQuadBatch();
    EXPECT_EQ(renderer.batches(), 1);
    // The 16-point tile covers 40 x 20 with three columns (16, 16, 8) and two rows (16, 4).
    EXPECT_EQ(renderer.quads(), 9 + 3 + 3 * 2);
    ASSERT_EQ(renderer.draws().size(), 1u);
    // The bounds join all three images: the bar is the widest at 150, and the tiles reach lowest,
    // from 120 to 140.
    EXPECT_EQ(renderer.draws()[0].bounds, (Rectangle{0, 0, 150, 140}));
}
