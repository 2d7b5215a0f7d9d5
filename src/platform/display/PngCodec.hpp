#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"

namespace platform::display {

/// Reads and writes PNG images through libpng. Any PNG colour type and bit depth is
/// decoded to 8-bit RGBA; writing always produces 8-bit RGBA. Every failure, an image larger than
/// MAX_SIDE on a side included, throws DataError.
class PngCodec {
public:
    /// Largest width or height decoded, the largest texture side a GPU is sure to take.
    static constexpr std::uint32_t MAX_SIDE = 8192;

    static BitmapData decode(const std::vector<std::uint8_t>& bytes);
    /// Decodes each image as decode does, on up to `threads` threads at once (1 or less: on the
    /// calling thread); an image that decode would refuse is none. The results are in the order
    /// of the images.
    static std::vector<std::optional<BitmapData>> decodeAll(const std::vector<std::vector<std::uint8_t>>& images,
                                                            int threads);
    static BitmapData readFile(const std::string& path);
    static std::vector<std::uint8_t> encode(const BitmapData& bitmap);
    static void writeFile(const BitmapData& bitmap, const std::string& path);
};

} // namespace platform::display
