#pragma once
#include <cstdint>
#include <string>

namespace platform::display {

/// Where the native text renderer puts each line inside its box.
enum class TextAlign { Left, Center, Right };

/// The look of native text: font, size in pixels per em, colour 0xRRGGBB, style, paragraph
/// alignment, the font's kerning and extra pixels between lines. A plain value.
struct NativeTextFormat {
    std::string font = "Arial";
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    TextAlign align = TextAlign::Left;
    bool kerning = false;
    int leading = 0;

    bool operator==(const NativeTextFormat&) const = default;

    /// "left", "center" or "right"; throws runtime::Error "Invalid horizontal align: x" for
    /// anything else.
    static TextAlign alignFromName(const std::string& name);
};

} // namespace platform::display
