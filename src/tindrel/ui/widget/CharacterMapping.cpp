#include "tindrel/ui/widget/CharacterMapping.hpp"

#include "platform/display/Utf8.hpp"

namespace tindrel::ui::widget {

using platform::display::Utf8;

namespace {

// The capital of a letter of ASCII, Latin-1 or Latin Extended-A, the ranges the game's fonts
// carry, by the Unicode case mapping of one character to one; any other character comes back
// as it is. The library's towupper cannot serve: in the "C" locale it knows ASCII only, and the
// other locales depend on the machine. Letters whose capital lies outside these ranges keep
// their case (the micro sign's capital is Greek), as do those without a single capital (sharp
// s, kra, n preceded by apostrophe).
char32_t toUpperCase(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    switch (c) {
    case 0xFF:
        return 0x178; // y with diaeresis
    case 0x131:
        return U'I'; // dotless i
    case 0x17F:
        return U'S'; // long s
    default:
        break;
    }
    // Latin Extended-A pairs each capital with its small letter right after it: the capital
    // even from U+0100 to U+0137 and from U+014A to U+0177, odd from U+0139 to U+0148 and from
    // U+0179 to U+017E.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    return c;
}

} // namespace

CharacterMapping::CharacterMapping(const platform::runtime::Value& mapping, bool capsOnly) : _capsOnly(capsOnly)
{
    if (!mapping.isMap())
        return;
    for (const auto& [key, value] : mapping.asMap()) {
        const std::u32string character = Utf8::decode(key);
        if (character.size() != 1 || !value.isString())
            continue;
        _mapping[character[0]] = Utf8::decode(value.asString());
    }
}

std::string CharacterMapping::applyMapping(const std::string& text) const
{
    std::u32string chars = Utf8::decode(text);
    if (_capsOnly)
        for (char32_t& c : chars)
            c = toUpperCase(c);
    for (std::size_t position = 0; position < chars.size(); ++position) {
        const auto replacement = _mapping.find(chars[position]);
        if (replacement == _mapping.end())
            continue;
        const std::size_t first = chars.find(chars[position]);
        chars.replace(first, 1, replacement->second);
    }
    return Utf8::encode(chars);
}

} // namespace tindrel::ui::widget
