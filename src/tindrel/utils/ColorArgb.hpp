#pragma once
#include <cstdint>

namespace tindrel::utils {

/// A colour of four real channels, 0 to 1 as particle configs write them.
struct ColorArgb {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    /// The packed colour 0xRRGGBB, each channel clamped to 0..1 and rounded onto 0..255 (not a
    /// number counts as 0).
    std::uint32_t toRgb() const;
    /// A channel clamped to 0..1 and rounded onto 0..255.
    static std::uint8_t toByte(double channel);
};

} // namespace tindrel::utils
