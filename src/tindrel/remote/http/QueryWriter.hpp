#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "tindrel/remote/http/Writer.hpp"

namespace tindrel::remote::http {

/// Writes the signed form of a parameter object: every member as key=value, both URL-encoded,
/// sorted by key without regard to letter case (keys equal but for case keep byte order) and
/// joined with "&". Only A-Z, a-z, 0-9, "-", "_" and "." stay literal; every other byte becomes
/// "%" and two upper-case hex digits, except a blank, which becomes "+". The same object always
/// gives the same text, so the text signed and the text sent agree.
class QueryWriter : public Writer {
public:
    /// Characters that the URI-component encoding leaves alone but the form encodes.
    static constexpr std::array<std::string_view, 7> ENCODED = {"!", "~", "*", "'", "(", ")", "%20"};
    static constexpr std::array<std::string_view, 7> REPLACEMENTS = {"%21", "%7E", "%2A", "%27", "%28", "%29", "+"};

    std::string writeData(const platform::runtime::Value& params) override;

    /// A flat copy of a parameter object: objects, lists and null become their JSON text, flags
    /// become 1 or 0, texts and numbers stay. Anything but an object gives an empty object.
    static platform::runtime::Value flatten(const platform::runtime::Value& params);
    /// The standard URI-component encoding of the UTF-8 bytes of text.
    static std::string encodeURIComponent(std::string_view text);

protected:
    /// Replaces, row by row in table order, every occurrence of each text by its replacement.
    static std::string replaceCharacters(std::string text, const std::array<std::string_view, 7>& characters,
                                         const std::array<std::string_view, 7>& replacements);
};

} // namespace tindrel::remote::http
