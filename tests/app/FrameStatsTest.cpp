/*
 * Runs a headless application for a few frames with FrameStats attached and checks which frames it
 * records and how they are written. A callback selects the frames, write puts them into the file,
 * and the file must equal what FrameStats::text gives for the same frames. The text format is then
 * checked apart, with fixed numbers.
 */
#include "app/FrameStats.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/display/Framework.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/runtime/Error.hpp"
#include "support/TempFolder.hpp"

using app::FrameStats;
using testing::StrEq;
using testing::ThrowsMessage;
using testing_support::TempFolder;

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(FrameStatsTest, OnlyTheMeasuredFramesAreWrittenEachWithItsUpdateRenderAndDrawCalls)
{
    TempFolder folder;
    platform::runtime::ApplicationOptions options;
    options.headless = true;
    options.fixedStep = true;
    options.storageDirectory = (folder / "storage").string();
    platform::runtime::Application application(options);
    platform::display::Framework framework(nullptr, 100, 100);
    // The single quad is what makes one draw call the expected count below.
    framework.stage()->addChild(std::make_shared<platform::display::Quad>(10, 10, 0xFF0000));
    int frames = 0;
    application.setFrameHandler([&](double passedSeconds) {
        // Ends the run from inside the sixth frame, which is still passed on to the framework.
        if (++frames == 6)
            application.exit();
        framework.nextFrame(passedSeconds);
    });
    {
        // The condition holds while the counter is 2, 3 or 4, hence three recorded frames out of
        // six.
        FrameStats stats(folder / "frames.txt", application, framework, [&] { return frames >= 2 && frames < 5; });
        EXPECT_EQ(application.run(), 0);
        stats.write();
        ASSERT_EQ(stats.frames().size(), 3u);
        for (const auto& frame : stats.frames()) {
            // Times differ from run to run, so only their sign is checked.
            EXPECT_GE(frame.updateMillis, 0);
            EXPECT_GE(frame.renderMillis, 0);
            EXPECT_EQ(frame.drawCalls, 1);
        }
        EXPECT_EQ(readAll(folder / "frames.txt"), FrameStats::text(stats.frames()));
    }
    // Times get four decimals, so 0.00004 is written as 0.0000, and a frame without a screen name
    // ends in "-".
    EXPECT_EQ(FrameStats::text({{1.5, 0.25, 12, 0, "GameScreen/GameScreen"}, {0.00004, 3, 0, 2.5}}),
              "update_ms render_ms draw_calls save_wait_ms screen\n1.5000 0.2500 12 0.0000 GameScreen/GameScreen\n"
              "0.0000 3.0000 0 2.5000 -\n");
    // The path is an existing folder, so the constructor already has to fail.
    EXPECT_THAT([&] { FrameStats(folder.path(), application, framework, {}); },
                ThrowsMessage<platform::runtime::Error>(StrEq("Could not write " + folder.path().string())));
}
