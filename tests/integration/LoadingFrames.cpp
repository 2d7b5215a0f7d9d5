// Reads frames of the game's start-up (PNG files, in tick order) and checks what a player sees:
// no frame is all black, and the loading bar under the intro shows in at least three of them,
// filling up from one to the next. Prints the fill of each frame that shows the bar; exits 1
// with the reason when a check fails.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/display/PngCodec.hpp"

namespace {

constexpr int BAR_ROW = 757; // the middle of the bar: 750 + 14 / 2
constexpr int BAR_RED = 0xFF, BAR_GREEN = 0xD2, BAR_BLUE = 0x3F;

bool near(int a, int b) { return std::abs(a - b) < 24; }

int fail(const std::string& reason)
{
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> fills;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string path = argv[i];
            const auto frame = platform::display::PngCodec::readFile(path);
            bool black = true;
            for (int y = 0; y < frame.height() && black; y += 20)
                for (int x = 0; x < frame.width() && black; x += 20)
                    black = (frame.getPixel(x, y) & 0xFFFFFF) == 0;
            if (black)
                return fail(path + ": the frame is all black");
            if (frame.height() <= BAR_ROW)
                return fail(path + ": the frame is too small");
            int fill = 0;
            for (int x = 0; x < frame.width(); ++x) {
                const std::uint32_t p = frame.getPixel(x, BAR_ROW);
                fill += near(static_cast<int>((p >> 16) & 0xFF), BAR_RED) &&
                        near(static_cast<int>((p >> 8) & 0xFF), BAR_GREEN) && near(static_cast<int>(p & 0xFF), BAR_BLUE);
            }
            if (fill) {
                fills.push_back(fill);
                std::printf("%s: bar %d px\n", path.c_str(), fill);
            }
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (fills.size() < 3)
        return fail("the bar shows in " + std::to_string(fills.size()) + " frames, not in three");
    for (std::size_t i = 1; i < fills.size(); ++i)
        if (fills[i] < fills[i - 1])
            return fail("the bar goes back from " + std::to_string(fills[i - 1]) + " to " + std::to_string(fills[i]));
    if (fills.back() <= fills.front())
        return fail("the bar does not fill up");
    std::printf("the bar rises over %zu frames\n", fills.size());
    return 0;
}
