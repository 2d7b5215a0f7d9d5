#include "tindrel/ui/widget/CharacterMapping.hpp"

#include <cwctype>

#include "platform/display/Utf8.hpp"

namespace tindrel::ui::widget {

using platform::display::Utf8;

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
            c = static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(c)));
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
