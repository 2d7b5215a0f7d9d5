/*
 * Turns a parameter object into one reproducible form-encoded text. writeData flattens the members
 * to simple values, sorts them by key, encodes each key and value as a URI component and joins
 * them, and finally replaces the characters that the form encodes differently.
 */
#include "tindrel/remote/http/QueryWriter.hpp"

#include <algorithm>
#include <vector>

namespace tindrel::remote::http {

using platform::runtime::Value;

namespace {

// Bytes outside A-Z pass unchanged, so the sort order does not depend on the locale.
std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

Value QueryWriter::flatten(const Value& params)
{
    Value out = Value::map();
    if (!params.isMap())
        return out;
    for (const auto& [key, value] : params.asMap()) {
        switch (value.type()) {
        case Value::Type::Null:
        case Value::Type::List:
        case Value::Type::Map:
        case Value::Type::Object: out.set(key, value.dump()); break;
        case Value::Type::Bool: out.set(key, static_cast<std::int64_t>(value.asBool() ? 1 : 0)); break;
        default: out.set(key, value); break;
        }
    }
    return out;
}

std::string QueryWriter::encodeURIComponent(std::string_view text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Unsigned, so that bytes above 127 give table indexes from 0 to 15: the byte 0xC3 becomes
        // "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' ||
                                c == '(' || c == ')';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

// Each search text must be non-empty, or the search would never advance. A row does not search its
// own replacements again, but later rows do search them, so a replacement must not contain a later
// row's text.
std::string QueryWriter::replaceCharacters(std::string text, const std::array<std::string_view, 7>& characters,
                                           const std::array<std::string_view, 7>& replacements)
{
    for (std::size_t row = 0; row < characters.size(); ++row) {
        const std::string_view from = characters[row];
        const std::string_view to = replacements[row];
        std::string out;
        out.reserve(text.size());
        std::size_t start = 0;
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
            out.append(text, start, at - start);
            out.append(to);
            start = at + from.size();
        }
        out.append(text, start, std::string::npos);
        text = std::move(out);
    }
    return text;
}

std::string QueryWriter::writeData(const Value& params)
{
    // The pairs below point into this copy, so it has to outlive them.
    const Value flat = flatten(params);
    struct Pair {
        std::string sortKey;
        const std::string* key;
        const Value* value;
    };
    std::vector<Pair> pairs;
    for (const auto& [key, value] : flat.asMap())
        pairs.push_back({lowerAscii(key), &key, &value});
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        // Keys that differ only in case need a fixed order too: "b", "a" and "A" come out as "A",
        // "a", "b".
        return *a.key < *b.key;
    });
    std::string joined;
    for (const Pair& p : pairs) {
        if (!joined.empty())
            joined += '&';
        joined += encodeURIComponent(*p.key);
        joined += '=';
        joined += encodeURIComponent(p.value->toString());
    }
    // The separators are not in the table, so replacing after the join leaves them alone: the key
    // "a b" with the value "it's" is joined as "a%20b=it's" and ends as "a+b=it%27s". A percent
    // sign in the input is already "%25", so "%20" here can only come from a blank.
    return replaceCharacters(std::move(joined), ENCODED, REPLACEMENTS);
}

} // namespace tindrel::remote::http
