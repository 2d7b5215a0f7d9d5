// Showing a video backend's pictures in the display tree, with the null renderer and the fake
// backend.
#include "platform/display/VideoImage.hpp"

#include <gtest/gtest.h>
#include <memory>

#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Clock.hpp"
#include "support/FakeVideoBackend.hpp"

using namespace platform::display;
using platform::runtime::ManualClock;
using support::FakeVideoBackend;

namespace {

// Puts a 64 by 48 image at (10, 20) on a stage and draws it through a renderer that records its
// quads.
class VideoImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The two files differ only in picture width, so switching between them tests a change of
        // picture size alone.
        backend->addFile("small.mkv", {.duration = 1, .width = 8, .height = 6, .framesPerSecond = 10, .cuePoints = {}});
        backend->addFile("wide.mkv", {.duration = 1, .width = 16, .height = 6, .framesPerSecond = 10, .cuePoints = {}});
        image->setX(10);
        image->setY(20);
        stage->addChild(image);
    }

    void draw()
    {
        // Recorded draws start over with each frame, which lets a test draw repeatedly and still
        // expect one quad.
        renderer.nextFrame();
        renderer.renderObject(*stage, 1);
        renderer.present();
    }

    // Declared before the backend, which is constructed from it; members are initialised in this
    // order.
    ManualClock clock;
    std::shared_ptr<FakeVideoBackend> backend = std::make_shared<FakeVideoBackend>(clock);
    std::shared_ptr<VideoImage> image = std::make_shared<VideoImage>(backend, 64, 48);
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(200, 100);
    NullRenderer renderer;
};

TEST_F(VideoImageTest, NothingIsDrawnBeforeTheFirstPicture)
{
    draw();
    EXPECT_EQ(renderer.quads(), 0);
    backend->play("small.mkv");
    draw();
    EXPECT_EQ(renderer.quads(), 0) << "the picture comes with the backend's update";
    EXPECT_EQ(image->texture(), nullptr);
    // The size comes from the constructor, so layout works before any picture exists.
    EXPECT_DOUBLE_EQ(image->width(), 64);
}

TEST_F(VideoImageTest, EachPictureIsDrawnStretchedOverTheImageWithOneTextureOfThePictureSize)
{
    backend->play("small.mkv");
    backend->update();
    draw();
    ASSERT_EQ(renderer.draws().size(), 1u);
    const auto texture = image->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(dynamic_cast<NullTexture*>(texture.get()), nullptr);
    EXPECT_DOUBLE_EQ(texture->width(), 8);
    EXPECT_DOUBLE_EQ(texture->height(), 6);
    EXPECT_EQ(renderer.draws()[0].texture, texture.get());
    // Position and size are those of the image; the 8 by 6 picture is stretched to fill it.
    EXPECT_EQ(renderer.draws()[0].bounds, (Rectangle{10, 20, 64, 48}));

    clock.advance(300);
    backend->update();
    draw();
    EXPECT_EQ(image->texture(), texture) << "a picture of the same size reuses the texture";

    backend->play("wide.mkv");
    backend->update();
    draw();
    // The local pointer keeps the old texture alive, so a new one cannot appear equal by reusing
    // its address.
    EXPECT_NE(image->texture(), texture);
    EXPECT_DOUBLE_EQ(image->texture()->width(), 16);
    EXPECT_EQ(renderer.draws()[0].bounds, (Rectangle{10, 20, 64, 48}));
}

TEST_F(VideoImageTest, TheLastPictureStaysAfterTheBackendClosesOrGoesAndNothingAfterDisposal)
{
    backend->play("small.mkv");
    backend->update();
    draw();
    const auto texture = image->texture();
    backend->close();
    // Closing stops the source but not the display: the last uploaded picture is still drawn.
    draw();
    EXPECT_EQ(image->texture(), texture);
    EXPECT_EQ(renderer.quads(), 1);

    // Drops the fixture's own reference; drawing must not depend on the backend from here on.
    backend.reset();
    draw();
    EXPECT_EQ(renderer.quads(), 1);

    // The image is not taken off the stage here, so drawing must cope with a disposed child.
    image->dispose();
    draw();
    EXPECT_EQ(renderer.quads(), 0);
    EXPECT_EQ(image->texture(), nullptr);
}

} // namespace
