#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/SizeLimit.hpp"

namespace platform::runtime {

class ValueMap;
class Value;
using ValueList = std::vector<Value>;

/// The one dynamic value of the engine: null, booleans, numbers (whole or real), texts,
/// lists, ordered maps and references to engine objects. Lists and maps have reference
/// semantics: copying a Value shares the list or map (clone() makes a deep copy), the way
/// data records are passed around by reference. An engine object is held strongly.
class Value {
public:
    enum class Type { Null, Bool, Int, Number, String, List, Map, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : _v(b) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Value(I i) : _v(static_cast<std::int64_t>(i))
    {
    }
    Value(double d) : _v(d) {}
    Value(float f) : _v(static_cast<double>(f)) {}
    Value(const char* s) : _v(std::string(s)) {}
    Value(std::string s) : _v(std::move(s)) {}
    Value(std::string_view s) : _v(std::string(s)) {}
    Value(std::shared_ptr<ValueList> list);
    Value(std::shared_ptr<ValueMap> map);
    template <class T>
        requires std::derived_from<T, Object>
    Value(std::shared_ptr<T> object)
    {
        if (object)
            _v = std::static_pointer_cast<Object>(std::move(object));
    }

    /// A new empty map, or one holding the given members in order.
    static Value map(std::initializer_list<std::pair<std::string, Value>> members = {});
    /// A new empty list, or one holding the given items.
    static Value list(std::initializer_list<Value> items = {});
    static Value fromList(ValueList items);

    Type type() const { return static_cast<Type>(_v.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }
    bool isObject() const { return type() == Type::Object; }

    // Loose conversions, as an assignment to a typed field would convert.
    /// false for null, false, 0, NaN and ""; true for everything else.
    bool toBool() const;
    /// Numbers as they are, booleans 0/1, null 0, texts parsed (blank gives 0, junk NaN), others NaN.
    double toNumber() const;
    /// toNumber cut toward zero; NaN and infinities give 0.
    std::int64_t toInt() const;
    /// The text form: "null", "true", numbers in shortest form, lists joined with ",", maps "[object Object]".
    std::string toString() const;

    // Strict access; throws Error when the value has another type.
    bool asBool() const;
    double asNumber() const;
    const std::string& asString() const;
    ValueList& asList() const;
    ValueMap& asMap() const;
    const std::shared_ptr<Object>& asObjectRef() const;
    /// The referenced engine object as T, or null when this is no object of that class.
    template <class T>
    std::shared_ptr<T> asObject() const
    {
        if (!isObject())
            return nullptr;
        return std::dynamic_pointer_cast<T>(std::get<std::shared_ptr<Object>>(_v));
    }

    // Map and list conveniences (harmless on other types: reads give null, sizes 0).
    /// The member of that key, or null when this is no map or has no such member.
    Value get(std::string_view key) const;
    /// The member of that key in place, or nullptr when this is no map or has no such member;
    /// valid until the map changes. One lookup where has() and get() would take two.
    const Value* find(std::string_view key) const;
    bool has(std::string_view key) const;
    /// Sets a member; throws Error when this is no map.
    void set(std::string_view key, Value value) const;
    Value at(std::size_t index) const;
    void push(Value value) const;
    std::size_t size() const;

    /// Deep equality: numbers compare by value (1 equals 1.0), lists and maps member by member,
    /// objects by identity.
    bool operator==(const Value& other) const;
    /// True when both refer to the same list, map or object (or are equal plain values).
    bool sameRef(const Value& other) const;
    /// Loose equality, as data compares: null equals only null; numbers, texts and booleans
    /// compare as numbers when their kinds differ (1 equals "1", true equals 1); texts compare
    /// as texts; lists, maps and objects by identity.
    static bool looseEquals(const Value& a, const Value& b);

    /// A deep copy of lists and maps; objects stay shared.
    Value clone() const;

    static Value fromJson(const nlohmann::ordered_json& json);
    /// Object references become null.
    nlohmann::ordered_json toJson() const;
    /// Deepest nesting of lists and maps that parse() accepts. Values are copied, compared,
    /// written and released recursively; the limit keeps outside text from exhausting the stack.
    static constexpr int MAX_PARSE_DEPTH = 512;
    /// Parses JSON text in time linear in its length; throws JsonParseError (a DataError) with
    /// the parser's message on malformed input, and "JSON is nested deeper than 512 levels" past
    /// MAX_PARSE_DEPTH. For text the program holds itself; outside text takes a SizeLimit.
    static Value parse(std::string_view text);
    /// Parses outside text of the kind the limit bounds; a longer text is refused unread with
    /// the DataError "Refused a server reply of 4194305 bytes: more than the 4194304 one may
    /// have".
    static Value parse(std::string_view text, const SizeLimit& limit);
    std::string dump(int indent = -1) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<ValueList>,
                 std::shared_ptr<ValueMap>, std::shared_ptr<Object>>
        _v;
};

/// An ordered map of text keys to values; members keep the order in which they were first set.
/// Lookups take any text (a literal, a std::string_view) without building a std::string. A small
/// map (a layout item, an event record) is searched in order, which beats hashing the key; from
/// INDEXED_FROM members on, the map keeps a hash index of its keys. Either way a 64-bit summary
/// of the keys (a bit per length and end characters) answers most questions for a key the map
/// lacks, which is what readers with defaults mostly ask, without comparing any.
class ValueMap {
public:
    using Entry = std::pair<std::string, Value>;

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    bool has(std::string_view key) const { return position(key) != NOT_FOUND; }
    /// The member, or nullptr.
    Value* find(std::string_view key)
    {
        const std::size_t at = position(key);
        return at == NOT_FOUND ? nullptr : &_entries[at].second;
    }
    const Value* find(std::string_view key) const
    {
        const std::size_t at = position(key);
        return at == NOT_FOUND ? nullptr : &_entries[at].second;
    }
    /// The member, or null.
    Value get(std::string_view key) const;
    /// Sets a member, keeping its place when it exists and appending it otherwise.
    void set(std::string_view key, Value value);
    /// Returns whether a member was removed.
    bool erase(std::string_view key);
    void clear();
    std::vector<std::string> keys() const;

    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }

    static constexpr std::size_t INDEXED_FROM = 16;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

    /// The member's place in _entries, or NOT_FOUND.
    std::size_t position(std::string_view key) const
    {
        return _keySummary & summaryBit(key) ? listedPosition(key) : NOT_FOUND;
    }
    std::size_t listedPosition(std::string_view key) const;
    bool indexed() const { return _entries.size() >= INDEXED_FROM; }
    static std::uint64_t summaryBit(std::string_view key)
    {
        const std::size_t mix = key.empty() ? 0
                                            : key.size() * 31 + static_cast<unsigned char>(key.front()) * 7 +
                                                  static_cast<unsigned char>(key.back());
        return std::uint64_t{1} << (mix & 63);
    }

    std::vector<Entry> _entries;
    // The summaryBit of every key (and possibly of keys erased since).
    std::uint64_t _keySummary = 0;
    // Key to place in _entries; kept exactly while indexed(), empty otherwise.
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> _index;
};

inline const Value* Value::find(std::string_view key) const
{
    const auto* map = std::get_if<std::shared_ptr<ValueMap>>(&_v);
    return map ? static_cast<const ValueMap&>(**map).find(key) : nullptr;
}

} // namespace platform::runtime
