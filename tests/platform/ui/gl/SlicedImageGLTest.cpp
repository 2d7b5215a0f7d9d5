// The component set's images drawn by the GL ES 2 renderer on the software rasteriser,
// compared with golden images.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "platform/ui/NineSliceImage.hpp"
#include "platform/ui/ThreeSliceImage.hpp"
#include "platform/ui/TiledImage.hpp"

using namespace platform::display;
using platform::ui::NineSliceImage;
using platform::ui::ThreeSliceImage;
using platform::ui::TiledImage;

namespace {

/// A 24 x 24 frame: red corners of 8 with a white dot each, green edges, a blue centre.
BitmapData frameBitmap()
{
    BitmapData b(24, 24, 0xFF2040E0);
    b.fillRect(8, 0, 8, 24, 0xFF30B040);
    b.fillRect(0, 8, 24, 8, 0xFF30B040);
    b.fillRect(8, 8, 8, 8, 0xFF2040E0);
    for (const int x : {0, 16})
        for (const int y : {0, 16}) {
            b.fillRect(x, y, 8, 8, 0xFFD02020);
            b.fillRect(x + 3, y + 3, 2, 2, 0xFFFFFFFF);
        }
    return b;
}

/// A 24 x 12 bar: an orange first cap of 6 with a white stripe, a grey middle of 12, a purple
/// last cap of 6.
BitmapData barBitmap()
{
    BitmapData b(24, 12, 0xFF909090);
    b.fillRect(0, 0, 6, 12, 0xFFF08020);
    b.fillRect(2, 0, 1, 12, 0xFFFFFFFF);
    b.fillRect(18, 0, 6, 12, 0xFF8030C0);
    return b;
}

class SlicedImageGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        framework = std::make_unique<Framework>(nullptr, nullptr, Rectangle{0, 0, 200, 120});
        framework->stage()->setColor(0x202830);
        framework->nextFrame(0);
    }

    template <typename T>
    std::shared_ptr<T> place(std::shared_ptr<T> image, double x, double y, double w, double h)
    {
        image->setX(x);
        image->setY(y);
        image->setWidth(w);
        image->setHeight(h);
        image->setSmoothing(TextureSmoothing::None);
        framework->stage()->addChild(image);
        return image;
    }

    void expectGolden(const std::string& name)
    {
        framework->drawFrame();
        const auto result =
            GoldenImage::compareWithFile(Screenshot::capture(*framework->context()),
                                         gltest::fixturePath("golden/" + name + ".png"), gltest::goldenOutputDirectory(), 2, 0);
        EXPECT_TRUE(result.matches) << name << ": " << result.message;
    }

    std::unique_ptr<Framework> framework;
};

} // namespace

TEST_F(SlicedImageGLTest, NineAndThreeSliceImagesKeepTheirCornersAtEverySize)
{
    GLContext& context = *framework->context();
    auto frame = GLTexture::fromBitmap(context, frameBitmap());
    auto bar = GLTexture::fromBitmap(context, barBitmap());
    const Rectangle centre{8, 8, 8, 8};
    place(std::make_shared<NineSliceImage>(frame, centre), 4, 4, 24, 24);
    place(std::make_shared<NineSliceImage>(frame, centre), 34, 4, 60, 40);
    place(std::make_shared<NineSliceImage>(frame, centre), 100, 4, 96, 24);
    place(std::make_shared<NineSliceImage>(frame, centre), 100, 32, 12, 12); // corners shrink
    place(std::make_shared<ThreeSliceImage>(bar, 6, 12), 4, 54, 24, 12);
    place(std::make_shared<ThreeSliceImage>(bar, 6, 12), 4, 70, 120, 12);
    place(std::make_shared<ThreeSliceImage>(bar, 6, 12), 4, 86, 60, 24); // taller: all three stretch
    place(std::make_shared<ThreeSliceImage>(frame, 8, 8, ThreeSliceImage::Direction::Vertical), 140, 50, 24, 66);
    expectGolden("ui_slice_images");
    // Eight images, one draw call per run of one texture: the frames, the bars, the frame again.
    EXPECT_EQ(framework->renderer().frameDrawCalls(), 3);
}

TEST_F(SlicedImageGLTest, ATiledImageRepeatsItsTextureAndCutsTheLastRowAndColumn)
{
    auto tile = GLTexture::fromBitmap(*framework->context(), gltest::checkerBitmap(10));
    place(std::make_shared<TiledImage>(tile), 4, 4, 10, 10);
    place(std::make_shared<TiledImage>(tile), 20, 4, 73, 47);
    auto scaled = place(std::make_shared<TiledImage>(tile), 100, 4, 45, 25);
    scaled->setScaleX(2);
    scaled->setScaleY(2);
    expectGolden("ui_tiled_image");
}
