/*
 * Implements a dynamically typed value, its conversions, its comparisons and its JSON form.
 * Scalars are held in the value itself, while lists, maps and objects are held by shared pointer,
 * so copying a Value shares them and clone() is what separates lists and maps. The to... methods
 * convert whatever they find, whereas the as... methods throw on the wrong type. Parsing feeds the
 * JSON library's events to ValueBuilder, which fills lists and maps directly; dump() goes the
 * other way through toJson(). ValueMap keeps members in insertion order and adds an index once it
 * has grown.
 */
#include "platform/runtime/Value.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <string_view>
#include <nlohmann/json.hpp>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/JsonParseError.hpp"

namespace platform::runtime {

namespace {

// Int and Number share one name, as the split between them is a matter of storage that asNumber()
// and operator== bridge.
const char* typeName(Value::Type type)
{
    switch (type) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "bool";
    case Value::Type::Int:
    case Value::Type::Number: return "number";
    case Value::Type::String: return "string";
    case Value::Type::List: return "list";
    case Value::Type::Map: return "map";
    case Value::Type::Object: return "object";
    }
    return "?";
}

// Gives messages such as "Value is a string, not a list".
[[noreturn]] void wrongType(Value::Type have, const char* want)
{
    throw Error(fmt::format("Value is a {}, not a {}", typeName(have), want));
}

// Numbers print the way the scripting runtimes the data was written for print them: the
// shortest digits that read back to the same double, in plain decimal from 1e-6 up to 1e21
// and with an exponent ("1e-7", "1.5e+21") beyond.
std::string numberText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    // Negative zero also compares equal to 0 and so prints without its sign.
    if (d == 0)
        return "0";
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    (void)ec; // 64 bytes always hold a double's shortest scientific form
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    // From here the text is taken apart into its digits without the point, and its exponent:
    // 1234.5 comes as "1.2345e+03" and gives digits "12345" and exponent 3.
    const auto e = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is stepped over; a minus is read as part of
    // the number.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1; // the decimal point sits after n digits
    // Whole numbers: 1500 has digits "15", k = 2 and n = 4, so two zeros are appended.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions: 0.00015 has digits "15" and n = -3, so three zeros follow the point.
        // 1e-6 (n = -5) is still written this way; 1e-7 (n = -6) is not.
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // One digit stands before the point, so the printed exponent is n - 1: 1e21 has n = 22 and
        // prints as "1e+21".
        out += digits.front();
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += n - 1 >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

// Only decimal texts (an optional sign, digits with an optional point, an optional exponent)
// and "0x" hexadecimal read as numbers, and "Infinity" as the writer spells it; "inf", "nan"
// and anything else give NaN.
double parseNumber(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    // An empty or blank text counts as 0, not as NaN.
    if (first == std::string::npos)
        return 0.0;
    const auto last = s.find_last_not_of(" \t\r\n");
    std::string_view body(s.data() + first, last - first + 1);
    // No sign is allowed before "0x". A bare "0x" skips this branch and becomes NaN below, because
    // the decimal reader stops at the x; so does a hexadecimal number of more than 64 bits, by the
    // check here.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        std::uint64_t hex = 0;
        auto [p, ec] = std::from_chars(body.data() + 2, body.data() + body.size(), hex, 16);
        if (ec == std::errc() && p == body.data() + body.size())
            return static_cast<double>(hex);
        return std::numeric_limits<double>::quiet_NaN();
    }
    // from_chars would refuse a leading plus, so it is taken off first; a plus alone leaves
    // nothing and gives NaN.
    if (body.front() == '+')
        body.remove_prefix(1);
    if (body.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const bool negative = body.front() == '-';
    const std::string_view unsignedBody = body.substr(negative ? 1 : 0);
    if (unsignedBody == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // from_chars itself accepts "inf" and "nan", so the first character after the sign must be a
    // digit or a point to keep them out.
    if (unsignedBody.empty() || !(std::isdigit(static_cast<unsigned char>(unsignedBody.front())) || unsignedBody.front() == '.'))
        return std::numeric_limits<double>::quiet_NaN();
    double d = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
    // The whole text must be used up: "12px" stops at the p and gives NaN, as does a number
    // outside the range of a double.
    if (ec == std::errc() && p == body.data() + body.size())
        return d;
    return std::numeric_limits<double>::quiet_NaN();
}

/// The line and column, from 1, of a byte of the text.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    const auto lastBreak = before.rfind('\n');
    const std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
    return {line, lastBreak == std::string_view::npos ? offset + 1 : offset - lastBreak};
}

/// The byte of the bracket that opens nesting level `level` (from 1), in text the parser has
/// accepted up to that bracket; brackets inside texts do not count.
std::size_t offsetOfLevel(std::string_view text, int level)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth == level)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // No bracket reaches that level; the end of the text is a place lineAndColumn can still
    // handle.
    return text.size();
}

/// The parser's message without the text it quotes or the place it names (given apart): what a
/// log line may show of any text.
std::string reasonOf(std::string message, const std::string& lastRead)
{
    // "[json.exception.parse_error.101] parse error at line 1, column 6: syntax error ..."
    if (message.starts_with("[json.exception.")) {
        if (const auto end = message.find("] "); end != std::string::npos)
            message.erase(0, end + 2);
    }
    if (message.starts_with("parse error")) {
        if (const auto colon = message.find(": "); colon != std::string::npos)
            message.erase(0, colon + 2);
    }
    // The longer form must go first: the shorter one also matches inside it and would leave ";
    // last read:" behind. With lastRead "1x", "invalid literal; last read: '1x'" becomes "invalid
    // literal".
    for (const std::string& quote : {"; last read: '" + lastRead + "'", " '" + lastRead + "'"})
        if (const auto at = message.find(quote); at != std::string::npos)
            message.erase(at, quote.size());
    return message;
}

/// Builds the value straight from the parser's events, on a stack of its own: nothing is
/// recursive, and no intermediate JSON tree is made. Each list or map is placed in its parent
/// when it opens, so members keep the text's order; a repeated key keeps its first place and
/// takes its last value.
class ValueBuilder : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    // Keeps only a view, so the text must outlive the builder; error places are worked out from
    // it.
    explicit ValueBuilder(std::string_view text) : _text(text) {}

    Value root() const { return _root; }

    bool null() override { return put(Value()); }
    bool boolean(bool b) override { return put(Value(b)); }
    bool number_integer(number_integer_t i) override { return put(Value(static_cast<std::int64_t>(i))); }
    bool number_unsigned(number_unsigned_t u) override
    {
        // Integers above the largest int64 become doubles: 9223372036854775807 stays an Int, while
        // 9223372036854775808 becomes a Number and may lose digits.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return put(Value(static_cast<double>(u)));
        return put(Value(static_cast<std::int64_t>(u)));
    }
    bool number_float(number_float_t d, const string_t&) override { return put(Value(static_cast<double>(d))); }
    bool string(string_t& s) override { return put(Value(std::move(s))); }
    bool binary(binary_t&) override { return put(Value()); }

    bool start_object(std::size_t) override
    {
        auto map = std::make_shared<ValueMap>();
        // Taken before the pointer is moved away. It stays valid because the parent, or _root,
        // shares ownership of the map, and growth of the parent moves only the shared pointer.
        ValueMap* members = map.get();
        open(Value(std::move(map)));
        _open.push_back({nullptr, members, {}});
        return true;
    }
    bool key(string_t& k) override
    {
        // Held until the member's value arrives, when put() stores it under this key in the
        // innermost map.
        _open.back().key = std::move(k);
        return true;
    }
    bool end_object() override
    {
        _open.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        auto list = std::make_shared<ValueList>();
        ValueList* items = list.get();
        open(Value(std::move(list)));
        _open.push_back({items, nullptr, {}});
        return true;
    }
    bool end_array() override
    {
        _open.pop_back();
        return true;
    }

    // Throws instead of returning false, so the error leaves sax_parse as a JsonParseError with
    // its place.
    bool parse_error(std::size_t position, const std::string& lastRead,
                     const nlohmann::detail::exception& e) override
    {
        // The parser counts the characters read, the faulty one included.
        const std::size_t offset = std::min(position == 0 ? 0 : position - 1, _text.size());
        const auto [line, column] = lineAndColumn(_text, offset);
        throw JsonParseError(e.what(), reasonOf(e.what(), lastRead), offset, line, column);
    }

private:
    // A container still being filled. Either list or map is set, never both, and key is used for a
    // map alone.
    struct Open {
        ValueList* list;
        ValueMap* map;
        std::string key;
    };

    // The only place where values enter the result: with nothing open the value becomes the root,
    // otherwise it goes to the innermost container.
    bool put(Value value)
    {
        if (_open.empty())
            _root = std::move(value);
        else if (Open& top = _open.back(); top.list)
            top.list->push_back(std::move(value));
        else
            top.map->set(top.key, std::move(value));
        return true;
    }

    void open(Value container)
    {
        // A list or map opened inside MAX_PARSE_DEPTH others is one level too deep.
        if (_open.size() >= static_cast<std::size_t>(Value::MAX_PARSE_DEPTH)) {
            // The parser has just read the bracket that goes too deep, which is the first to reach
            // this level, so a scan from the start finds it.
            const std::size_t offset = offsetOfLevel(_text, Value::MAX_PARSE_DEPTH + 1);
            const auto [line, column] = lineAndColumn(_text, offset);
            const std::string message = fmt::format("JSON is nested deeper than {} levels", Value::MAX_PARSE_DEPTH);
            throw JsonParseError(message, message, offset, line, column);
        }
        // Runs before the caller pushes the new container on _open; the other way round, it would
        // be put into itself.
        put(std::move(container));
    }

    std::string_view _text;
    Value _root;
    std::vector<Open> _open;
};

} // namespace

// An empty pointer is not stored, so a value of type List really holds a list and asList() can
// dereference it unchecked.
Value::Value(std::shared_ptr<ValueList> list)
{
    if (list)
        _v = std::move(list);
}

Value::Value(std::shared_ptr<ValueMap> map)
{
    if (map)
        _v = std::move(map);
}

// A key given twice keeps its first place and takes the last value, as in parsed text.
Value Value::map(std::initializer_list<std::pair<std::string, Value>> members)
{
    auto m = std::make_shared<ValueMap>();
    for (const auto& [k, v] : members)
        m->set(k, v);
    return Value(std::move(m));
}

Value Value::list(std::initializer_list<Value> items)
{
    return Value(std::make_shared<ValueList>(items));
}

Value Value::fromList(ValueList items)
{
    return Value(std::make_shared<ValueList>(std::move(items)));
}

// False for null, false, 0, NaN and the empty string. The texts "0" and "false" are true, and so
// are empty lists and maps.
bool Value::toBool() const
{
    switch (type()) {
    case Type::Null: return false;
    case Type::Bool: return std::get<bool>(_v);
    case Type::Int: return std::get<std::int64_t>(_v) != 0;
    case Type::Number: {
        const double d = std::get<double>(_v);
        return d != 0.0 && !std::isnan(d);
    }
    case Type::String: return !std::get<std::string>(_v).empty();
    default: return true;
    }
}

// Strings go through parseNumber, so text that is no number gives NaN, as do lists, maps and
// objects. An Int beyond 2^53 may be rounded.
double Value::toNumber() const
{
    switch (type()) {
    case Type::Null: return 0.0;
    case Type::Bool: return std::get<bool>(_v) ? 1.0 : 0.0;
    case Type::Int: return static_cast<double>(std::get<std::int64_t>(_v));
    case Type::Number: return std::get<double>(_v);
    case Type::String: return parseNumber(std::get<std::string>(_v));
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

std::int64_t Value::toInt() const
{
    // Returned directly, since the way through double would change integers beyond 2^53.
    if (isInt())
        return std::get<std::int64_t>(_v);
    const double d = toNumber();
    if (!std::isfinite(d))
        return 0;
    // Casting a double outside the range of int64 is undefined, so such values give 0, like NaN
    // and the infinities. The bound lies slightly inside the true limit of about 9.223e18.
    if (d >= 9.2e18 || d <= -9.2e18)
        return 0;
    // The cast cuts towards zero: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<std::int64_t>(d);
}

std::string Value::toString() const
{
    switch (type()) {
    case Type::Null: return "null";
    case Type::Bool: return std::get<bool>(_v) ? "true" : "false";
    case Type::Int: return std::to_string(std::get<std::int64_t>(_v));
    case Type::Number: return numberText(std::get<double>(_v));
    case Type::String: return std::get<std::string>(_v);
    // Items are joined by commas, a null item leaves its place blank and nested lists run
    // together: [1, null, [2, 3]] gives "1,,2,3".
    case Type::List: {
        std::string out;
        const auto& list = *std::get<std::shared_ptr<ValueList>>(_v);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i)
                out += ',';
            if (!list[i].isNull())
                out += list[i].toString();
        }
        return out;
    }
    case Type::Map: return "[object Object]";
    case Type::Object: return "[object " + std::get<std::shared_ptr<Object>>(_v)->className() + "]";
    }
    return {};
}

bool Value::asBool() const
{
    if (!isBool())
        wrongType(type(), "bool");
    return std::get<bool>(_v);
}

// Accepts Int as well as Number, but unlike toNumber() does not read strings or bools.
double Value::asNumber() const
{
    if (!isNumber())
        wrongType(type(), "number");
    return toNumber();
}

const std::string& Value::asString() const
{
    if (!isString())
        wrongType(type(), "string");
    return std::get<std::string>(_v);
}

// The reference can be modified although the method is const: constness covers this Value, not the
// list it shares. A change shows in all Values holding the same list.
ValueList& Value::asList() const
{
    if (!isList())
        wrongType(type(), "list");
    return *std::get<std::shared_ptr<ValueList>>(_v);
}

ValueMap& Value::asMap() const
{
    if (!isMap())
        wrongType(type(), "map");
    return *std::get<std::shared_ptr<ValueMap>>(_v);
}

const std::shared_ptr<Object>& Value::asObjectRef() const
{
    if (!isObject())
        wrongType(type(), "object");
    return std::get<std::shared_ptr<Object>>(_v);
}

// Missing keys and values that are no map both give null, which looks the same as a member that is
// null; has() tells them apart.
Value Value::get(std::string_view key) const
{
    if (!isMap())
        return {};
    return asMap().get(key);
}

bool Value::has(std::string_view key) const
{
    return isMap() && asMap().has(key);
}

// Unlike get(), this throws when the value is no map. The change is seen through all Values that
// share the map.
void Value::set(std::string_view key, Value value) const
{
    asMap().set(key, std::move(value));
}

// An index past the end gives null, as does a value that is no list.
Value Value::at(std::size_t index) const
{
    if (!isList())
        return {};
    const auto& list = asList();
    return index < list.size() ? list[index] : Value();
}

void Value::push(Value value) const
{
    asList().push_back(std::move(value));
}

// Counts list items or map members; a string has size 0 here, whatever its length.
std::size_t Value::size() const
{
    if (isList())
        return asList().size();
    if (isMap())
        return asMap().size();
    return 0;
}

bool Value::operator==(const Value& other) const
{
    if (isNumber() && other.isNumber()) {
        // Two Ints are compared as integers, because 9007199254740992 and 9007199254740993 become
        // the same double. Mixed pairs compare as doubles, so Int 1 equals Number 1.0.
        if (isInt() && other.isInt())
            return std::get<std::int64_t>(_v) == std::get<std::int64_t>(other._v);
        return toNumber() == other.toNumber();
    }
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::Null: return true;
    case Type::Bool: return std::get<bool>(_v) == std::get<bool>(other._v);
    case Type::String: return std::get<std::string>(_v) == std::get<std::string>(other._v);
    case Type::List: {
        const auto& a = asList();
        const auto& b = other.asList();
        // The address check saves the walk for a shared list. It also makes a list that holds NaN
        // equal to itself, although NaN equals nothing item by item.
        return &a == &b || a == b;
    }
    case Type::Map: {
        const auto& a = asMap();
        const auto& b = other.asMap();
        if (&a == &b)
            return true;
        if (a.size() != b.size())
            return false;
        // The order of members does not matter. Keys are unique within a map, so with equal sizes
        // it is enough to look up each key of a in b.
        for (const auto& [k, v] : a) {
            const Value* w = b.find(k);
            if (!w || !(v == *w))
                return false;
        }
        return true;
    }
    case Type::Object: return asObjectRef() == other.asObjectRef();
    default: return false;
    }
}

// Lists, maps and objects are the same only when both values share one instance; other types
// compare by value. The types must match first, so Int 1 and Number 1.0 are not the same here.
bool Value::sameRef(const Value& other) const
{
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::List: return &asList() == &other.asList();
    case Type::Map: return &asMap() == &other.asMap();
    case Type::Object: return asObjectRef() == other.asObjectRef();
    default: return *this == other;
    }
}

bool Value::looseEquals(const Value& a, const Value& b)
{
    // Null equals only null, so it does not equal 0, false or the empty string.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto scalar = [](const Value& v) { return v.isNumber() || v.isString() || v.isBool(); };
    // Two strings compare as text, so "1" and "01" differ although both read as the number 1.
    if (a.isString() && b.isString())
        return a.asString() == b.asString();
    // Mixed scalars compare as numbers: "1" equals 1 and true, the empty string equals 0, and
    // "abc" becomes NaN and equals no number.
    if (scalar(a) && scalar(b))
        return a.toNumber() == b.toNumber();
    return a.sameRef(b);
}

// Copies lists and maps at every depth. Objects stay shared with the original, and a list that
// appears twice in the source becomes two separate lists.
Value Value::clone() const
{
    if (isList()) {
        auto copy = std::make_shared<ValueList>();
        copy->reserve(asList().size());
        for (const auto& item : asList())
            copy->push_back(item.clone());
        return Value(std::move(copy));
    }
    if (isMap()) {
        auto copy = std::make_shared<ValueMap>();
        for (const auto& [k, v] : asMap())
            copy->set(k, v.clone());
        return Value(std::move(copy));
    }
    return *this;
}

Value Value::fromJson(const nlohmann::ordered_json& json)
{
    using J = nlohmann::ordered_json::value_t;
    switch (json.type()) {
    case J::null:
    case J::discarded: return {};
    case J::boolean: return json.get<bool>();
    case J::number_integer: return json.get<std::int64_t>();
    case J::number_unsigned: {
        const auto u = json.get<std::uint64_t>();
        // The same limit as in ValueBuilder::number_unsigned, so a number gets the same type
        // whether it comes from a JSON tree or from text.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<double>(u);
        return static_cast<std::int64_t>(u);
    }
    case J::number_float: return json.get<double>();
    case J::string: return json.get<std::string>();
    case J::array: {
        auto list = std::make_shared<ValueList>();
        list->reserve(json.size());
        for (const auto& item : json)
            list->push_back(fromJson(item));
        return Value(std::move(list));
    }
    case J::object: {
        auto map = std::make_shared<ValueMap>();
        for (const auto& [k, v] : json.items())
            map->set(k, fromJson(v));
        return Value(std::move(map));
    }
    case J::binary: return {};
    }
    return {};
}

// Objects have no JSON form and become null, so they do not survive a round trip; members and
// items keep their order.
nlohmann::ordered_json Value::toJson() const
{
    switch (type()) {
    case Type::Null:
    case Type::Object: return nullptr;
    case Type::Bool: return std::get<bool>(_v);
    case Type::Int: return std::get<std::int64_t>(_v);
    case Type::Number: {
        const double d = std::get<double>(_v);
        if (!std::isfinite(d))
            return nullptr; // JSON has no NaN or infinity
        return d;
    }
    case Type::String: return std::get<std::string>(_v);
    case Type::List: {
        auto out = nlohmann::ordered_json::array();
        for (const auto& item : asList())
            out.push_back(item.toJson());
        return out;
    }
    case Type::Map: {
        auto out = nlohmann::ordered_json::object();
        for (const auto& [k, v] : asMap())
            out[k] = v.toJson();
        return out;
    }
    }
    return nullptr;
}

Value Value::parse(std::string_view text)
{
    ValueBuilder builder(text);
    // The returned flag can be ignored: the builder's events return true, and its parse_error
    // throws.
    nlohmann::ordered_json::sax_parse(text, &builder);
    return builder.root();
}

Value Value::parse(std::string_view text, const SizeLimit& limit)
{
    // Checked before any parsing, so an oversized text costs nothing more; a text of exactly
    // maxBytes is accepted.
    if (text.size() > limit.maxBytes)
        throw DataError(fmt::format("Refused {} of {} bytes: more than the {} one may have", limit.what, text.size(),
                                    limit.maxBytes));
    return parse(text);
}

std::string Value::dump(int indent) const
{
    // With the replace handler, invalid UTF-8 in a string is written as the replacement character
    // instead of making dump() throw. Other non-ASCII text is written unescaped.
    return toJson().dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Searches the index once the map has one, and scans the entries in order before that.
std::size_t ValueMap::listedPosition(std::string_view key) const
{
    if (indexed()) {
        const auto it = _index.find(key);
        return it == _index.end() ? NOT_FOUND : it->second;
    }
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].first == key)
            return i;
    return NOT_FOUND;
}

Value ValueMap::get(std::string_view key) const
{
    const Value* v = find(key);
    return v ? *v : Value();
}

void ValueMap::set(std::string_view key, Value value)
{
    if (const std::size_t at = position(key); at != NOT_FOUND) {
        // An existing key keeps its position, so neither the index nor the key summary needs a
        // change.
        _entries[at].second = std::move(value);
        return;
    }
    _keySummary |= summaryBit(key);
    _entries.emplace_back(std::string(key), std::move(value));
    // The index is built for all entries at once when the count reaches INDEXED_FROM; each later
    // member adds just its own position.
    if (_entries.size() == INDEXED_FROM) {
        _index.reserve(INDEXED_FROM);
        for (std::size_t i = 0; i < _entries.size(); ++i)
            _index.emplace(_entries[i].first, i);
    } else if (indexed()) {
        _index.emplace(_entries.back().first, _entries.size() - 1);
    }
}

// Leaves _keySummary as it is, so it may still hold bits of keys that are gone; clear() resets it.
bool ValueMap::erase(std::string_view key)
{
    const std::size_t pos = position(key);
    if (pos == NOT_FOUND)
        return false;
    // The index first: `key` may be a view of the member's own key.
    if (indexed())
        _index.erase(_index.find(key));
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(pos));
    // indexed() is asked again after the removal. A map that has shrunk below the threshold must
    // drop its index, because set() fills it afresh on reaching INDEXED_FROM and old positions
    // would be wrong by then. Otherwise each position behind the gap moves down by one: after
    // removing entry 2, entry 3 becomes 2.
    if (!indexed())
        _index.clear();
    else
        for (auto& [k, i] : _index)
            if (i > pos)
                --i;
    return true;
}

void ValueMap::clear()
{
    _entries.clear();
    _index.clear();
    _keySummary = 0;
}

// Returns copies in insertion order, so the map may be changed while a caller walks the result.
std::vector<std::string> ValueMap::keys() const
{
    std::vector<std::string> out;
    out.reserve(_entries.size());
    for (const auto& [k, v] : _entries)
        out.push_back(k);
    return out;
}

} // namespace platform::runtime
