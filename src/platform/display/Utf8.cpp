/*
 * Turns UTF-8 bytes into code points and back, replacing what is ill-formed instead of failing.
 * Decoding walks the text once, taking a sequence length from the lead byte and judging the
 * assembled value afterwards. Encoding passes its code points one by one to append, which can also
 * extend an existing string on its own. No state is kept between calls, so a sequence split over
 * two decode calls is not joined.
 */
#include "platform/display/Utf8.hpp"

namespace platform::display {

std::u32string Utf8::decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            // The smallest value that needs this length. Anything below it is an overlong form: C0
            // 80 gives 0, which is under 0x80, and is replaced.
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            smallest = 0x10000;
        } else {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        int taken = 1;
        // Stops at the first byte that is not a continuation and leaves it unread, so it becomes
        // the next lead: E2 82 41 gives one U+FFFD and then A. A whole E2 82 AC builds 0x2, 0x82
        // and 0x20AC.
        while (taken < length && i + taken < text.size()
               && (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
            value = (value << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool wellFormed = taken == length && value >= smallest && value <= 0x10FFFF
                                && !(value >= 0xD800 && value <= 0xDFFF);
        out.push_back(wellFormed ? value : REPLACEMENT);
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

void Utf8::append(std::string& out, char32_t c)
{
    // Replaced before the length is chosen, so U+FFFD itself takes the three-byte branch.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = REPLACEMENT;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Utf8::encode(std::u32string_view codePoints)
{
    std::string out;
    out.reserve(codePoints.size());
    for (const char32_t c : codePoints)
        append(out, c);
    return out;
}

} // namespace platform::display
