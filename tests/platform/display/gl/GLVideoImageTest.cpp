// Video pictures decoded by FFmpeg and drawn by the GL renderer, on the software rasteriser.
#include "platform/display/VideoImage.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/video/FfmpegVideoBackend.hpp"
#include "support/VideoClips.hpp"

using namespace platform::display;
using platform::runtime::ManualClock;
using platform::runtime::video::FfmpegVideoBackend;

namespace {

/// 64 x 48: blue, with a red top-left and a green bottom-right quarter; two seconds at 10 a
/// second.
const std::string& quartersClip()
{
    // A function-local static, so the clip is requested once per process and later calls return
    // the same path. The base colour is blue; the two drawbox filters paint the quarters over it.
    static const std::string path = support::makeVideoClip(
        "quarters.mkv", "-f lavfi -i 'color=c=0x3366CC:s=64x48:r=10:d=2,"
                        "drawbox=x=0:y=0:w=32:h=24:color=0xE02020:t=fill,"
                        "drawbox=x=32:y=24:w=32:h=24:color=0x20C040:t=fill' "
                        "-c:v libx264 -pix_fmt yuv420p");
    return path;
}

// Returns the image so that the caller can go on to change it. Several images may share one
// backend and so show the same picture.
std::shared_ptr<VideoImage> addVideo(Framework& framework, std::shared_ptr<FfmpegVideoBackend> backend, double x,
                                     double y, double w, double h)
{
    auto image = std::make_shared<VideoImage>(backend, w, h);
    image->setX(x);
    image->setY(y);
    framework.stage()->addChild(image);
    return image;
}

} // namespace

TEST(GLVideoImageTest, APictureIsDrawnAtItsSizeAndScaledAndComesBackAfterALostContext)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 112, 64});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    // Time moves only when the test sets it, so the current picture does not depend on how fast
    // the machine decodes.
    ManualClock clock;
    auto backend = std::make_shared<FfmpegVideoBackend>(clock);
    backend->play(quartersClip());
    clock.set(500);
    backend->update();
    ASSERT_NE(backend->currentFrame(), nullptr);

    // One picture at full size, at half size, and at half size with half alpha, side by side
    // without overlap.
    auto full = addVideo(framework, backend, 4, 8, 64, 48);
    addVideo(framework, backend, 76, 8, 32, 24);
    addVideo(framework, backend, 76, 36, 32, 24)->setAlpha(0.5);
    framework.drawFrame();
    const BitmapData drawn = Screenshot::capture(*framework.context());
    const auto result = GoldenImage::compareWithFile(drawn, gltest::fixturePath("golden/gl_video_image.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
    // The full image starts at (4, 8), so (10, 14) is picture point (6, 6) in the red quarter,
    // (60, 50) is (56, 42) in the green one and (60, 14) is (56, 6) in the blue. The tolerance of
    // 4 allows for lossy H.264 and the conversion from YUV.
    EXPECT_LE(gltest::colorDistance(drawn.getPixel(10, 14), 0xFFE02020), 4);
    EXPECT_LE(gltest::colorDistance(drawn.getPixel(60, 50), 0xFF20C040), 4);
    EXPECT_LE(gltest::colorDistance(drawn.getPixel(60, 14), 0xFF3366CC), 4);

    auto* texture = dynamic_cast<GLTexture*>(full->texture().get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelWidth(), 64);
    EXPECT_EQ(texture->pixelHeight(), 48);

    // The backend is not updated between the two captures, so the picture must come back from what
    // is already held. It has to match exactly, with tolerance 0.
    framework.simulateContextLoss();
    framework.drawFrame();
    EXPECT_TRUE(GoldenImage::compare(Screenshot::capture(*framework.context()), drawn, 0).matches)
        << "the last picture is uploaded again";
}
