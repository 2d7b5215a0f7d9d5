// Reads a frame of the home screen (PNG) and checks what a player sees against two golden images:
// a robot stands where the layout alone shows only the pedestal, and the rest of the screen (the
// info card's level and experience, the Play button, the scene) is the golden home screen. The
// name is drawn at random, so its band is only checked to hold light text. Prints what it found;
// exits 1 with the reason when a check fails.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "FramePixels.hpp"
#include "platform/display/PngCodec.hpp"

namespace {

using namespace frame_pixels;

constexpr Area ROBOT{180, 140, 420, 560};
constexpr Area NAME_BAND{730, 245, 440, 50};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: home-frame FRAME GOLDEN_HOME GOLDEN_LAYOUT_WITHOUT_ROBOT");
    try {
        const auto frame = platform::display::PngCodec::readFile(argv[1]);
        const auto golden = platform::display::PngCodec::readFile(argv[2]);
        const auto empty = platform::display::PngCodec::readFile(argv[3]);
        if (frame.width() != golden.width() || frame.height() != golden.height() || frame.width() != empty.width() ||
            frame.height() != empty.height())
            return fail("the frame is not the size of the golden images");
        // The robot breathes: its area only has to hold a robot, where the layout alone has none.
        int robot = 0;
        for (int y = ROBOT.y; y < ROBOT.y + ROBOT.height; ++y)
            for (int x = ROBOT.x; x < ROBOT.x + ROBOT.width; ++x)
                robot += !near(frame.getPixel(x, y), empty.getPixel(x, y));
        if (robot < ROBOT.width * ROBOT.height / 5)
            return fail("no robot stands on the pedestal");
        // Everything else but the name is the golden home screen.
        int differing = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (!ROBOT.contains(x, y) && !NAME_BAND.contains(x, y))
                    differing += !near(frame.getPixel(x, y), golden.getPixel(x, y));
        if (differing > frame.width() * frame.height() / 100)
            return fail(std::to_string(differing) + " pixels around the robot differ from the golden home screen");
        int light = 0;
        for (int y = NAME_BAND.y; y < NAME_BAND.y + NAME_BAND.height; ++y)
            for (int x = NAME_BAND.x; x < NAME_BAND.x + NAME_BAND.width; ++x)
                light += near(frame.getPixel(x, y), 0xF2F4F8);
        if (light < 150)
            return fail("no name shows in the info card");
        std::printf("home frame: the robot stands on its pedestal, a name shows, the rest is the golden home\n");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}
