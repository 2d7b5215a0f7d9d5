#include "platform/display/Image.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/SubTexture.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::Error;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(ImageTest, StartsAtItsTextureSizeAndKeepsItsSizeWhenTheTextureChanges)
{
    auto image = std::make_shared<Image>(std::make_shared<NullTexture>(64, 32));
    EXPECT_EQ(image->width(), 64);
    EXPECT_EQ(image->height(), 32);
    image->setTexture(std::make_shared<NullTexture>(8, 8));
    EXPECT_EQ(image->width(), 64);
    image->readjustSize();
    EXPECT_EQ(image->width(), 8);
    EXPECT_THAT([] { Image broken(nullptr); }, ThrowsMessage<Error>(StrEq("An image needs a texture")));
}

TEST(ImageTest, TextureCoordinatesAndSmoothingPerVertex)
{
    Image image(std::make_shared<NullTexture>(10, 10));
    EXPECT_EQ(image.texCoords(0), (Point{0, 0}));
    EXPECT_EQ(image.texCoords(1), (Point{1, 0}));
    EXPECT_EQ(image.texCoords(2), (Point{0, 1}));
    EXPECT_EQ(image.texCoords(3), (Point{1, 1}));
    image.setTexCoords(3, {4, 2}); // tiling: four times across, twice down
    EXPECT_EQ(image.texCoords(3), (Point{4, 2}));
    EXPECT_THAT([&] { image.setTexCoords(4, {}); }, ThrowsMessage<Error>(StrEq("Invalid vertex id [4]")));

    EXPECT_EQ(image.smoothing(), TextureSmoothing::Bilinear);
    for (const char* name : {"none", "bilinear", "trilinear"}) {
        image.setSmoothing(std::string_view(name));
        EXPECT_EQ(textureSmoothingName(image.smoothing()), name);
    }
    EXPECT_THAT([&] { image.setSmoothing(std::string_view("Bilinear")); },
                ThrowsMessage<Error>(StrEq("Invalid texture smoothing [Bilinear]")));

    image.setColor(0x336699);
    EXPECT_EQ(image.vertexColor(2), 0x336699u);
    EXPECT_TRUE(image.tinted());
}

// A 12 x 12 region trimmed out of a 16 x 16 picture: 1 point off the left, 3 off the right,
// 2 off the top and bottom.
TEST(ImageTest, AnImageOfATrimmedTextureIsAsLargeAsItsFrameAndDrawsThePixelsInPlace)
{
    const auto atlas = std::make_shared<NullTexture>(32, 32);
    const auto trimmed = std::make_shared<SubTexture>(atlas, Rectangle{0, 0, 12, 12}, Rectangle{-1, -2, 16, 16});
    auto image = std::make_shared<Image>(trimmed);
    EXPECT_EQ(image->width(), 16);
    EXPECT_EQ(image->height(), 16);
    EXPECT_EQ(image->hitTest({14.5, 1}), image.get()); // the transparent margin is part of the picture

    auto drawnBounds = [&] {
        NullRenderer renderer;
        renderer.nextFrame();
        renderer.renderObject(*image, 1);
        renderer.present();
        return renderer.draws().at(0).bounds;
    };
    EXPECT_EQ(drawnBounds(), (Rectangle{1, 2, 12, 12}));

    // Resized, the margins scale with the picture.
    image->setWidth(32);
    EXPECT_EQ(drawnBounds(), (Rectangle{2, 2, 24, 12}));

    // Mirrored in place, as sprites mirror their images (scale negated, moved by the width):
    // the frame stays where it was and the pixels come out mirrored inside it.
    image->setWidth(16);
    image->setScaleX(-1);
    image->setX(image->width());
    EXPECT_EQ(image->getBounds(nullptr), (Rectangle{0, 0, 16, 16}));
    EXPECT_EQ(drawnBounds(), (Rectangle{3, 2, 12, 12}));
}
