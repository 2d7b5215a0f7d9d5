// Compares a frame the game wrote (PNG) with a golden image: the same size, and at most a given
// share of pixels (one percent unless told) differing by more than a small tolerance in any
// channel, so that the software rasteriser's rounding and a robot's breathing do not count.
// With RIVETFALL_WRITE_GOLDEN=1 a golden image that does not exist yet is written from the
// frame. Prints what it found; exits 1 with the reason when the frame is not the golden one.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "FramePixels.hpp"
#include "platform/display/PngCodec.hpp"

namespace {

using namespace frame_pixels;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return fail("usage: frame-compare FRAME GOLDEN [MOST_PERCENT_DIFFERING]");
    try {
        const std::filesystem::path framePath = argv[1];
        const std::filesystem::path goldenPath = argv[2];
        const double most = argc == 4 ? std::atof(argv[3]) : 1.0;
        const char* write = std::getenv("RIVETFALL_WRITE_GOLDEN");
        if (!std::filesystem::exists(goldenPath) && write && std::string(write) == "1") {
            std::filesystem::copy_file(framePath, goldenPath);
            std::printf("golden %s written from the frame\n", goldenPath.filename().c_str());
            return 0;
        }
        const auto frame = platform::display::PngCodec::readFile(framePath.string());
        const auto golden = platform::display::PngCodec::readFile(goldenPath.string());
        if (frame.width() != golden.width() || frame.height() != golden.height())
            return fail(framePath.filename().string() + " is " + std::to_string(frame.width()) + "x" +
                        std::to_string(frame.height()) + ", the golden " + goldenPath.filename().string() + " " +
                        std::to_string(golden.width()) + "x" + std::to_string(golden.height()));
        long differing = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                differing += !near(frame.getPixel(x, y), golden.getPixel(x, y));
        const double percent = 100.0 * static_cast<double>(differing) / (frame.width() * frame.height());
        if (percent > most)
            return fail(framePath.filename().string() + ": " + std::to_string(percent) +
                        "% of the pixels differ from " + goldenPath.filename().string() + " (at most " +
                        std::to_string(most) + "% may)");
        std::printf("%s matches %s\n", framePath.filename().c_str(), goldenPath.filename().c_str());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}
