#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::display {

/// A colour multiplier and an additive colour offset per channel, each in 0..1: a drawn colour
/// c becomes c * multiplier + offset. Display objects carry theirs as unsigned 32-bit ARGB
/// values (alpha in the top byte): 0xFFFFFFFF and 0 leave colours as they are.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    static ColorTransform fromArgb(std::uint32_t multiplier, std::uint32_t offset)
    {
        auto ch = [](std::uint32_t v, int shift) { return static_cast<double>((v >> shift) & 0xFF) / 255.0; };
        return {ch(multiplier, 16), ch(multiplier, 8), ch(multiplier, 0), ch(multiplier, 24),
                ch(offset, 16),     ch(offset, 8),     ch(offset, 0),     ch(offset, 24)};
    }
    static std::uint32_t toArgb(double a, double r, double g, double b)
    {
        auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
        return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
    }
    std::uint32_t multiplierArgb() const { return toArgb(alphaMultiplier, redMultiplier, greenMultiplier, blueMultiplier); }
    std::uint32_t offsetArgb() const { return toArgb(alphaOffset, redOffset, greenOffset, blueOffset); }

    bool isIdentity() const { return *this == ColorTransform{}; }

    /// The transform that applies `inner` first and then this one (a child's colours inside
    /// this container).
    ColorTransform appliedAfter(const ColorTransform& inner) const
    {
        return {inner.redMultiplier * redMultiplier,
                inner.greenMultiplier * greenMultiplier,
                inner.blueMultiplier * blueMultiplier,
                inner.alphaMultiplier * alphaMultiplier,
                inner.redOffset * redMultiplier + redOffset,
                inner.greenOffset * greenMultiplier + greenOffset,
                inner.blueOffset * blueMultiplier + blueOffset,
                inner.alphaOffset * alphaMultiplier + alphaOffset};
    }

    bool operator==(const ColorTransform&) const = default;
};

} // namespace platform::display
