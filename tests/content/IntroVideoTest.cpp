// The intro clip as the game plays it: FFmpeg decodes the built file, its chapters are the cue
// points, and the picture after the title has landed, the two robots facing each other across the
// tiles, is drawn by the GL renderer.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/display/Framework.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/VideoImage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/video/FfmpegVideoBackend.hpp"

using namespace platform::display;
using platform::runtime::ManualClock;
using platform::runtime::video::CuePoint;
using platform::runtime::video::FfmpegVideoBackend;

namespace {

const std::string INTRO = std::string(RIVETFALL_CONTENT_DIR) + "/video/intro.mkv";

} // namespace

TEST(TheIntroVideo, GivesItsThreeCuePointsInOrderWithTheirTypes)
{
    ManualClock clock;
    FfmpegVideoBackend backend(clock);
    backend.play(INTRO);
    backend.update();
    const auto& cues = backend.cuePoints();
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[0], (CuePoint{"tilesLanded", "event", 1.25, {}}));
    EXPECT_EQ(cues[1], (CuePoint{"titleShown", "event", 1.75, {}}));
    EXPECT_EQ(cues[2], (CuePoint{"introEnd", "navigation", 2.75, {}}));
}

TEST(TheIntroVideo, ShowsTheTitleOverTheRobotsFacingEachOtherAcrossTheLandedTilesAfterTwoAndAHalfSeconds)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 640, 400});
    framework.stage()->setColor(0x000000);
    framework.nextFrame(0);
    ManualClock clock;
    auto backend = std::make_shared<FfmpegVideoBackend>(clock);
    backend->play(INTRO);
    clock.set(2500);
    backend->update();
    ASSERT_NE(backend->currentFrame(), nullptr);
    EXPECT_EQ(backend->currentFrame()->width, 1280);
    EXPECT_EQ(backend->currentFrame()->height, 800);

    auto image = std::make_shared<VideoImage>(backend, 640, 400);
    framework.stage()->addChild(image);
    framework.drawFrame();
    const BitmapData drawn = Screenshot::capture(*framework.context());
    const auto result = GoldenImage::compareWithFile(drawn, gltest::fixturePath("golden/intro_video_title.png"),
                                                     gltest::goldenOutputDirectory(), 3, 0);
    EXPECT_TRUE(result.matches) << result.message;
}
