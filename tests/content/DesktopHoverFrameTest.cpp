// The game started in a window on a copy of the built content, the mouse moved through SDL's
// event queue: on a desktop the frame shows the first-robot screen's "Select" button in its
// hover look while the pointer rests on it and in its up look again once the pointer has left;
// with the settings file's "mobile" the button looks the same throughout. The hovered frame is
// written to the build tree's frames folder, to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "content/StartedGame.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/Screenshot.hpp"
#include "support/StartUpDriving.hpp"

namespace {

using content::testing::StartedGame;
using platform::display::BitmapData;
using platform::display::Screenshot;

struct Device {
    const char* name;
    bool mobileSetting; // "mobile": true in the settings file
};

class DesktopHoverFrameTest : public testing::TestWithParam<Device> {
  protected:
    StartedGame game{GetParam().mobileSetting, false};

    /// The button's area as the next frame draws it.
    BitmapData drawButton(const platform::display::Rectangle& r) const
    {
        game.framework().drawFrame();
        return Screenshot::capture(*game.framework().context(), static_cast<int>(std::floor(r.x)),
                                   static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.width)),
                                   static_cast<int>(std::ceil(r.height)));
    }
};

} // namespace

TEST_P(DesktopHoverFrameTest, ThePointerOnTheSelectButtonChangesItsLookOnlyOnADesktop)
{
    ASSERT_NE(game.framework().context(), nullptr) << "no GL context for the window";
    platform::display::Rectangle bounds;
    BitmapData before, hovered, after;
    const std::string frameFile =
        std::string(RIVETFALL_FRAME_OUTPUT_DIR) + "/select_button_hovered_" + GetParam().name + ".png";
    ASSERT_TRUE(game.playOnTheFirstScreen({
        // The screen may still be coming in: the frames are taken once it has settled.
        StartedGame::wait(30),
        {[] { return true; },
         [&] {
             bounds = game.selectButton()->getBounds(&game.stage());
             before = drawButton(bounds);
             testing_support::queueMouseMove(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
         }},
        StartedGame::wait(3),
        {[] { return true; },
         [&] {
             hovered = drawButton(bounds);
             std::filesystem::create_directories(RIVETFALL_FRAME_OUTPUT_DIR);
             Screenshot::writePng(*game.framework().context(), frameFile);
             testing_support::queueMouseMove(5, 5);
         }},
        StartedGame::wait(3),
        {[] { return true; }, [&] { after = drawButton(bounds); }},
    }));
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.width(), hovered.width());
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            changed += before.getPixel(x, y) != hovered.getPixel(x, y) ? 1 : 0;
    if (GetParam().mobileSetting)
        EXPECT_EQ(changed, 0) << "a mobile device shows no hover";
    else
        EXPECT_GT(changed, before.width() * before.height() / 4) << "the hover look covers the button";
    EXPECT_TRUE(after == before) << "the up look once the pointer has left";
}

INSTANTIATE_TEST_SUITE_P(Devices, DesktopHoverFrameTest,
                         testing::Values(Device{"Desktop", false}, Device{"MobileSetting", true}),
                         [](const testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });
