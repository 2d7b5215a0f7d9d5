#pragma once
#include <string>
#include <string_view>

namespace platform::display {

/// Conversions between UTF-8 text and code points for text that is laid out or edited
/// character by character. Bytes that are not well-formed UTF-8 (a stray continuation byte,
/// a cut sequence, an overlong form, a surrogate, a value past U+10FFFF) each become U+FFFD,
/// so outside text never reaches a font as broken UTF-8.
class Utf8 {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    static std::u32string decode(std::string_view text);
    /// Code points that cannot be encoded (surrogates, values past U+10FFFF) are written as U+FFFD.
    static std::string encode(std::u32string_view codePoints);
    static void append(std::string& out, char32_t codePoint);
};

} // namespace platform::display
