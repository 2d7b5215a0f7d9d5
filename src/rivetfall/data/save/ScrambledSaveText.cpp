/*
 * Turns a UTF-8 text into a string of alphabet characters and back. encrypt converts the text to
 * UTF-16 units, adds the code of a random pad character to each and writes each sum as a
 * two-character base-66 pair. In front go the pad, itself shifted by the key's hex digest, and the
 * hash of the plain text. decrypt recovers the pad with the key, subtracts it from the body and
 * accepts the result only if its hash equals the stored one. encrypt reports a bad text by
 * throwing, decrypt by returning none.
 */
#include "rivetfall/data/save/ScrambledSaveText.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include <nettle/sha2.h>

#include "platform/runtime/Error.hpp"

namespace rivetfall::data::save {

// A character's position is its digit value, so reordering or replacing one changes what stored
// texts decode to. The characters must be distinct and exactly ALPHABET_SIZE in number.
const std::string ScrambledSaveText::ALPHABET =
    "gDV2r5nYLTks_GWyoQcZbj-MUHRShut4i3EawCdABNfP.O8FXplz61x7vI0q~emKJ9";

namespace {

// The base of the pair encoding; it has to agree with ALPHABET and with the 66 in MAX_PAIR_VALUE.
constexpr std::size_t ALPHABET_SIZE = 66;

/// Index of each byte in the alphabet, or -1.
const std::array<int, 256>& alphabetIndex()
{
    // Built on the first call, which reads ALPHABET, so that call must come after ALPHABET has
    // been constructed.
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        for (std::size_t i = 0; i < ScrambledSaveText::ALPHABET.size(); ++i)
            t[static_cast<unsigned char>(ScrambledSaveText::ALPHABET[i])] = static_cast<int>(i);
        return t;
    }();
    return table;
}

// Writes the value as two base-66 digits, high digit first: 200 is 3 x 66 + 2 and becomes "2V". A
// value above MAX_PAIR_VALUE would index past the alphabet, so callers keep within it.
void appendPair(std::string& out, unsigned value)
{
    out += ScrambledSaveText::ALPHABET[value / ALPHABET_SIZE];
    out += ScrambledSaveText::ALPHABET[value % ALPHABET_SIZE];
}

/// The value of the pair at position, or -1 when either character is outside the alphabet.
int pairValue(const std::string& text, std::size_t position)
{
    // The casts keep a char above 127 from becoming a negative index. The caller makes sure that a
    // full pair exists at position; decrypt does so with its length check.
    const int high = alphabetIndex()[static_cast<unsigned char>(text[position])];
    const int low = alphabetIndex()[static_cast<unsigned char>(text[position + 1])];
    if (high < 0 || low < 0)
        return -1;
    return high * static_cast<int>(ALPHABET_SIZE) + low;
}

/// The UTF-16 units of a UTF-8 text, or none for invalid UTF-8.
std::optional<std::vector<std::uint16_t>> toUnits(const std::string& text)
{
    std::vector<std::uint16_t> units;
    // No byte yields more than one unit (four bytes give two), so this capacity is enough.
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0;
        std::size_t length = 0;
        // The high bits of the lead byte give the length and the mask keeps its payload bits. A
        // continuation byte in lead position matches none of the cases and refuses the text.
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            length = 4;
        } else {
            return std::nullopt;
        }
        // Tested before the continuation bytes are read, so a sequence cut off at the end is not
        // read past the text.
        if (i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // The lowest code for each length, indexed by length. A lower code is an overlong form;
        // fromUnits would write it back in fewer bytes and the digest would no longer match.
        static constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < SMALLEST[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        // A code past 16 bits is split into two surrogates of ten bits each: 0x1F600 less 0x10000
        // is 0xF600, which gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
        i += length;
    }
    return units;
}

/// The UTF-8 text of UTF-16 units, or none when a surrogate stands unpaired.
std::optional<std::string> fromUnits(const std::vector<std::uint16_t>& units)
{
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t code = units[i];
        // A low surrogate is consumed together with its high one below, so one met here has no
        // partner.
        if (code >= 0xDC00 && code <= 0xDFFF)
            return std::nullopt;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return std::nullopt;
            // Advancing i takes the second unit as well. 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00u);
        }
        // The shortest form is chosen, the only one toUnits accepts, so a text comes back byte for
        // byte.
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

} // namespace

// Hashes the raw bytes and writes each digest byte as two hex digits, high half first, which gives
// DIGEST_LENGTH characters. It serves both for the key and for the plain text.
std::string ScrambledSaveText::computeHash(const std::string& text)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    static constexpr char HEX[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        hex += HEX[byte >> 4];
        hex += HEX[byte & 0x0F];
    }
    return hex;
}

std::string ScrambledSaveText::encrypt(const std::string& text, const std::string& key, std::mt19937& random)
{
    // Converted before the pad is drawn, so invalid UTF-8 takes nothing from random.
    const auto units = toUnits(text);
    if (!units)
        throw platform::runtime::DataError(UNSCRAMBLEABLE);
    const std::string keyDigest = computeHash(key);
    std::uniform_int_distribution<std::size_t> draw(0, ALPHABET_SIZE - 1);
    std::string pad(PAD_LENGTH, ' ');
    for (char& c : pad)
        c = ALPHABET[draw(random)];

    std::string body;
    body.reserve(2 * units->size());
    for (std::size_t i = 0; i < units->size(); ++i) {
        // The pad repeats after PAD_LENGTH units. 'A' (65) under the pad character 'g' (103) gives
        // 168, the digits 2 and 36.
        const unsigned value = (*units)[i] + static_cast<unsigned char>(pad[i % PAD_LENGTH]);
        // Pad codes run from 45 ('-') to 126 ('~'), so units up to 4229 fit under each pad
        // character, units above 4310 under none, and those between depend on the draw.
        if (value > MAX_PAIR_VALUE)
            throw platform::runtime::DataError(UNSCRAMBLEABLE);
        appendPair(body, value);
    }
    std::string scrambled;
    scrambled.reserve(BODY_START + body.size());
    // The sums stay at or below 126 + 102 = 228, so they need no range check. The digest has 64
    // characters for 66 pad places; the last two places reuse its first two.
    for (std::size_t i = 0; i < PAD_LENGTH; ++i)
        appendPair(scrambled, static_cast<unsigned char>(pad[i]) +
                                  static_cast<unsigned char>(keyDigest[i % DIGEST_LENGTH]));
    scrambled += computeHash(text);
    scrambled += body;
    return scrambled;
}

std::optional<std::string> ScrambledSaveText::decrypt(const std::string& scrambled, const std::string& key)
{
    // The header and digest take 196 characters and whole pairs must follow. This keeps the pair
    // reads below inside the text; a scrambled empty text is exactly 196 long and passes.
    if (scrambled.size() < BODY_START || (scrambled.size() - BODY_START) % 2 != 0)
        return std::nullopt;
    const std::string keyDigest = computeHash(key);
    std::array<int, PAD_LENGTH> pad{};
    for (std::size_t i = 0; i < PAD_LENGTH; ++i) {
        const int value = pairValue(scrambled, 2 * i);
        if (value < 0)
            return std::nullopt;
        // Another key gives a wrong, possibly negative, difference here. That is left to the range
        // test and the digest comparison below.
        pad[i] = value - static_cast<unsigned char>(keyDigest[i % DIGEST_LENGTH]);
    }
    const std::string expectedDigest = scrambled.substr(HEADER_LENGTH, DIGEST_LENGTH);

    std::vector<std::uint16_t> units;
    units.reserve((scrambled.size() - BODY_START) / 2);
    for (std::size_t position = BODY_START, i = 0; position < scrambled.size(); position += 2, ++i) {
        const int value = pairValue(scrambled, position);
        const int code = value - pad[i % PAD_LENGTH];
        // value is tested as well as code, because a negative pad entry could turn the -1 of a bad
        // pair into a valid-looking code: -1 less -50 is 49.
        if (value < 0 || code < 0 || code > 0xFFFF)
            return std::nullopt;
        units.push_back(static_cast<std::uint16_t>(code));
    }
    auto text = fromUnits(units);
    // The hash is taken from the rebuilt text, so a wrong key or an altered body shows up here
    // even when the units form valid text.
    if (!text || computeHash(*text) != expectedDigest)
        return std::nullopt;
    return text;
}

} // namespace rivetfall::data::save
