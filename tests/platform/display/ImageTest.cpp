#include "platform/display/Image.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/NullTexture.hpp"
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
