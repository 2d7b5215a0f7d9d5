// Reads frames of the Bot Lab (PNG) and says, for each, whether the robot on the left wears the
// gold gear visor: a good share of its head's area is gold, where the starter visor is grey
// steel. Usage: visor-frame FRAME=yes|no ... ; prints what it found, exits 1 with the reason
// when a frame is not as expected.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "FramePixels.hpp"
#include "platform/display/PngCodec.hpp"

namespace {

using namespace frame_pixels;

/// The robot's head in the Bot Lab's robot view, its visor and helmet.
constexpr Area HEAD{200, 255, 200, 150};

bool gold(std::uint32_t pixel)
{
    const int r = channel(pixel, 16), g = channel(pixel, 8), b = channel(pixel, 0);
    return r - b > 80 && g - b > 40;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return fail("usage: visor-frame FRAME=yes|no ...");
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto eq = arg.rfind('=');
            if (eq == std::string::npos)
                return fail("not FRAME=yes|no: " + arg);
            const std::string file = arg.substr(0, eq);
            const bool wanted = arg.substr(eq + 1) == "yes";
            const auto frame = platform::display::PngCodec::readFile(file);
            int golden = 0;
            for (int y = HEAD.y; y < HEAD.y + HEAD.height; ++y)
                for (int x = HEAD.x; x < HEAD.x + HEAD.width; ++x)
                    golden += gold(frame.getPixel(x, y));
            const bool wears = golden > HEAD.width * HEAD.height / 5;
            if (wears != wanted)
                return fail(file + (wanted ? ": the robot does not wear the gold visor"
                                           : ": the robot wears the gold visor already") +
                            " (" + std::to_string(golden) + " gold pixels)");
        }
        std::printf("visor frames: as expected\n");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}
