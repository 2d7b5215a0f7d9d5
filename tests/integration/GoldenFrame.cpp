// Compares a frame the game wrote (PNG) with a golden image: at most MAX pixels may differ by
// more than the tolerance of 3. Prints "NAME matches" or, exiting 1, what differs; a frame that
// does not match is written beside the work folder's frames as <golden>.actual.png.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/display/GoldenImage.hpp"
#include "platform/display/PngCodec.hpp"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: golden-frame FRAME GOLDEN OUTPUT_DIR MAX\n");
        return 2;
    }
    try {
        using namespace platform::display;
        const auto frame = PngCodec::readFile(argv[1]);
        const auto result = GoldenImage::compareWithFile(frame, argv[2], argv[3], 3, std::atoi(argv[4]));
        if (!result.matches) {
            std::fprintf(stderr, "%s: %s\n", argv[2], result.message.c_str());
            return 1;
        }
        std::printf("%s matches\n", argv[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
