/*
 * Judges a rendered image against an expected one with two allowances: how far a channel may be
 * off, and how many pixels may exceed that. compareWithFile() reads the expected image and leaves
 * the verdict to compare(). When the images do not match or the file does not exist, it also saves
 * the actual image and adds its path to the message.
 */
#include "platform/display/GoldenImage.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/display/PngCodec.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

GoldenImage::Comparison GoldenImage::compare(const BitmapData& actual, const BitmapData& expected, int tolerance,
                                             int maxDifferingPixels)
{
    Comparison result;
    // Images of different sizes are not compared pixel by pixel; the result carries only the
    // message, with its counts untouched.
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        result.message = "size differs: " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) +
                         " against " + std::to_string(expected.width()) + "x" + std::to_string(expected.height());
        return result;
    }
    int firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const std::uint8_t* a = actual.data() + (static_cast<std::size_t>(y) * actual.width() + x) * 4;
            const std::uint8_t* e = expected.data() + (static_cast<std::size_t>(y) * expected.width() + x) * 4;
            // A pixel is judged by its worst channel, not the sum: at tolerance 2, four channels
            // each off by 2 pass, while a single one off by 3 counts as differing.
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(a[c]) - int(e[c])));
            // Includes differences within the tolerance, so a matching result can still report a
            // value above 0.
            result.largestDifference = std::max(result.largestDifference, worst);
            if (worst > tolerance) {
                // Remembers the first differing pixel in row order, from the top row down.
                if (result.differingPixels++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    result.matches = result.differingPixels <= maxDifferingPixels;
    if (!result.matches) {
        char buf[160];
        // With maxDifferingPixels of 0 or more, failing means at least one pixel was counted, so
        // firstX and firstY are valid coordinates for getPixel().
        std::snprintf(buf, sizeof buf, "%d pixels differ by more than %d (largest %d); first at (%d, %d): %08X against %08X",
                      result.differingPixels, tolerance, result.largestDifference, firstX, firstY,
                      actual.getPixel(firstX, firstY), expected.getPixel(firstX, firstY));
        result.message = buf;
    }
    return result;
}

GoldenImage::Comparison GoldenImage::compareWithFile(const BitmapData& actual, const std::string& goldenPath,
                                                     const std::string& outputDirectory, int tolerance,
                                                     int maxDifferingPixels)
{
    Comparison result;
    if (std::filesystem::exists(goldenPath)) {
        result = compare(actual, PngCodec::readFile(goldenPath), tolerance, maxDifferingPixels);
        if (result.matches)
            return result;
    } else {
        result.message = "golden image missing: " + goldenPath;
    }
    // Reached only without a match, so a passing comparison leaves no files behind. Directories
    // that already exist are no error.
    std::filesystem::create_directories(outputDirectory);
    // Only the stem of the golden path is kept: "golden/button.png" gives "button.actual.png" in
    // the output directory.
    const std::string out =
        (std::filesystem::path(outputDirectory) / (std::filesystem::path(goldenPath).stem().string() + ".actual.png"))
            .string();
    PngCodec::writeFile(actual, out);
    // Appended, so the reason for the failure stays in front of the path.
    result.message += "; actual image written to " + out;
    return result;
}

} // namespace platform::display
