#pragma once
#include <string>

#include "platform/display/BitmapData.hpp"

namespace platform::display {

/// Compares a rendered image with a reference image kept in the repository. Software GL
/// may round a colour channel differently from one Mesa build to the next, so a channel may
/// differ by up to `tolerance`, and up to `maxDifferingPixels` pixels may differ by more.
class GoldenImage {
public:
    struct Comparison {
        bool matches = false;
        int differingPixels = 0; ///< pixels with a channel off by more than the tolerance
        int largestDifference = 0; ///< over every channel of every pixel
        std::string message; ///< what differs, for the test's failure text
    };

    static Comparison compare(const BitmapData& actual, const BitmapData& expected, int tolerance = 2,
                              int maxDifferingPixels = 0);

    /// Compares with the PNG at goldenPath. When it does not match (or the golden file is
    /// missing) the actual image is written to outputDirectory as <name>.actual.png so that
    /// it can be looked at, and the message names that file.
    static Comparison compareWithFile(const BitmapData& actual, const std::string& goldenPath,
                                      const std::string& outputDirectory, int tolerance = 2,
                                      int maxDifferingPixels = 0);
};

} // namespace platform::display
