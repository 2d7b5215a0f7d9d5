/*
 * Takes the dynamic Value type through its whole course: built by hand or parsed from JSON,
 * shared, cloned, changed, compared, converted and written back. Maps and lists are references, so
 * a change through one copy shows in the others until clone() parts them. Parsing refuses text
 * that is malformed, too long or nested too deep with a DataError. Loose conversions and lookups
 * answer for values of other kinds too, while the strict accessors throw.
 */
#include "platform/runtime/Value.hpp"

#include <cmath>
#include <string>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/JsonParseError.hpp"
#include "platform/runtime/SizeLimit.hpp"

using platform::runtime::DataError;
using platform::runtime::Error;
using platform::runtime::Object;
using platform::runtime::Value;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {
struct Widget : Object {
    int n = 0;
};
} // namespace

TEST(ValueTest, MapsAndListsAreSharedUntilCloned)
{
    Value a = Value::map({{"list", Value::list({1, 2})}});
    // Copies the reference and not the map, so what is set through b below is seen through a.
    Value b = a;
    b.set("extra", true);
    b.get("list").push(3);
    EXPECT_TRUE(a.has("extra"));
    EXPECT_EQ(a.get("list").size(), 3u);

    // The clone is deep: the inner list is copied as well, so a push to c's list leaves a's at
    // three.
    Value c = a.clone();
    c.get("list").push(4);
    c.set("other", 1);
    EXPECT_EQ(a.get("list").size(), 3u);
    EXPECT_FALSE(a.has("other"));
    EXPECT_FALSE(c.sameRef(a));
    EXPECT_TRUE(b.sameRef(a));
}

TEST(ValueTest, JsonRoundTripKeepsMemberOrderAndNumberKinds)
{
    // The names are out of alphabetical order, so a map that sorted its keys would change the
    // text.
    const std::string text = R"({"zeta":1,"alpha":[1.5,"x",null,true],"mid":{"b":false,"a":-3}})";
    // v is const, yet set() and erase() work on it below: they change the shared map it refers to,
    // not v itself.
    const Value v = Value::parse(text);
    EXPECT_EQ(v.dump(), text);
    EXPECT_TRUE(v.get("zeta").isInt());
    EXPECT_FALSE(v.get("alpha").at(0).isInt());
    EXPECT_EQ(v.asMap().keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));

    // Setting an existing member keeps its place; erasing keeps the others in order.
    v.set("zeta", 2);
    v.asMap().erase("alpha");
    v.set("new", "last");
    EXPECT_EQ(v.dump(), R"({"zeta":2,"mid":{"b":false,"a":-3},"new":"last"})");
}

TEST(ValueTest, MalformedJsonIsADataError)
{
    EXPECT_THROW(Value::parse("{\"a\":"), DataError);
    EXPECT_THROW(Value::parse(""), DataError);
}

namespace {
// Gives depth opening brackets and as many closing ones: a depth of 2 makes [[]].
std::string nestedLists(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}
// Gives maps nested through their member a around a 1: a depth of 2 makes {"a":{"a":1}}.
std::string nestedMaps(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"a":)";
    text += "1";
    text.append(static_cast<std::size_t>(depth), '}');
    return text;
}
} // namespace

TEST(ValueTest, NestingPastTheParseDepthIsADataErrorAndNotAStackOverflow)
{
    const std::string message = "JSON is nested deeper than 512 levels";
    // Tries one level over the limit and then far over it. The garbage at the end must not change
    // the message, because the depth is noticed long before the parser gets there.
    for (const std::string& text : {nestedLists(Value::MAX_PARSE_DEPTH + 1), nestedMaps(Value::MAX_PARSE_DEPTH + 1),
                                    nestedLists(30000), nestedMaps(30000) + "garbage"})
        EXPECT_THAT([&] { Value::parse(text); }, ThrowsMessage<DataError>(StrEq(message)));

    // The deepest value the parser gives can be copied, compared, written and released.
    for (const std::string& text : {nestedLists(Value::MAX_PARSE_DEPTH), nestedMaps(Value::MAX_PARSE_DEPTH)}) {
        const Value deep = Value::parse(text);
        const Value copy = deep.clone();
        EXPECT_EQ(copy, deep);
        EXPECT_EQ(copy.dump(), text);
    }
}

TEST(ValueTest, AListOfAHundredAndSixtyThousandObjectsIsAccepted)
{
    // A cache catalog's size: every object's end once cost a walk of the list so far.
    constexpr std::size_t count = 160000;
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i)
        text += i ? R"(,{"path":"a.png","size":1})" : R"({"path":"a.png","size":1})";
    text += "]";
    const Value list = Value::parse(text);
    ASSERT_EQ(list.size(), count);
    EXPECT_EQ(list.at(count - 1).get("size"), Value(1));
}

TEST(ValueTest, OutsideTextLongerThanItsKindMayBeIsRefusedUnreadWithItsKindAndSize)
{
    // The limit counts bytes of text: [1,2,3,4] has 9, so it passes a limit of 9 and is refused at
    // 8.
    const platform::runtime::SizeLimit limit{"a test reply", 8};
    EXPECT_EQ(Value::parse("[1,2,3,4]", {"a test reply", 9}), Value::list({1, 2, 3, 4}));
    EXPECT_THAT([&] { Value::parse("[1,2,3,4]", limit); },
                ThrowsMessage<DataError>(StrEq("Refused a test reply of 9 bytes: more than the 8 one may have")));
    // Refused before it is parsed: the same text malformed gives the same refusal.
    EXPECT_THAT([&] { Value::parse("[1,2,3,4", {"a test reply", 7}); },
                ThrowsMessage<DataError>(StrEq("Refused a test reply of 8 bytes: more than the 7 one may have")));

    // One byte over: 4194304 + 1 = 4194305. Blanks alone are no JSON either, so the message also
    // shows that the size is checked first.
    const std::string reply(platform::runtime::SizeLimit::SERVER_REPLY.maxBytes + 1, ' ');
    EXPECT_THAT([&] { Value::parse(reply, platform::runtime::SizeLimit::SERVER_REPLY); },
                ThrowsMessage<DataError>(
                    StrEq("Refused a server reply of 4194305 bytes: more than the 4194304 one may have")));
}

TEST(ValueTest, AParseErrorGivesItsPlaceAndAReasonThatQuotesNothingOfTheText)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t offset, line, column;
        std::string reason;
    };
    // For TooDeep the map is level 1 and its lists begin at byte 11. The 511 lists up to byte 521
    // reach level 512, so the bracket at byte 522 is the first one too many.
    const Case cases[] = {
        {"EndOfInput", R"({"secret":)", 10, 1, 11,
         "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"BadLiteral", "[1,\n  2,\n  secret]", 11, 3, 3, "syntax error while parsing value - invalid literal"},
        {"ControlCharacterInAText", "{\"k\": \"secret\x01\"}", 13, 1, 14,
         "syntax error while parsing value - invalid string: control character U+0001 (SOH) must be escaped to "
         "\\u0001"},
        {"UnclosedText", R"(["secret)", 8, 1, 9,
         "syntax error while parsing value - invalid string: missing closing quote"},
        {"NumberOutOfRange", "[1e99999]", 7, 1, 8, "number overflow parsing"},
        {"TooDeep", "{\"secret\": " + std::string(600, '[') + std::string(600, ']') + "}", 522, 1, 523,
         "JSON is nested deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Value::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const platform::runtime::JsonParseError& e) {
            EXPECT_EQ(e.offset(), c.offset);
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            // The texts contain the word secret, which would turn up in a reason that quoted its
            // input; comparing the whole reason rules that out.
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
}

TEST(ValueTest, LooseConversions)
{
    // b, n and s are what toBool(), toNumber() and toString() should give for v.
    struct Case {
        Value v;
        bool b;
        double n;
        std::string s;
    };
    // A text is true unless it is empty, so even "false" is true. Blanks around a number are
    // skipped and hex is read, so 0x1F gives 16 + 15 = 31. A null inside a list prints as nothing,
    // hence the two commas in 1,,a.
    const Case cases[] = {
        {Value(), false, 0, "null"},
        {Value(true), true, 1, "true"},
        {Value(0), false, 0, "0"},
        {Value(2.5), true, 2.5, "2.5"},
        {Value(""), false, 0, ""},
        {Value("12"), true, 12, "12"},
        {Value(" 0x1F "), true, 31, " 0x1F "},
        {Value("false"), true, NAN, "false"},
        {Value::list({1, Value(), "a"}), true, NAN, "1,,a"},
        {Value::map(), true, NAN, "[object Object]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.toBool(), c.b);
        // NaN is equal to nothing, itself included, so it needs a check of its own.
        if (std::isnan(c.n))
            EXPECT_TRUE(std::isnan(c.v.toNumber()));
        else
            EXPECT_DOUBLE_EQ(c.v.toNumber(), c.n);
        EXPECT_EQ(c.v.toString(), c.s);
    }
    // The fraction is cut off towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(Value(-2.9).toInt(), -2);
    EXPECT_EQ(Value(NAN).toInt(), 0);
}

TEST(ValueTest, NumbersPrintInTheShortestDecimalFormAndExponentsOnlyPastTheirRange)
{
    // Digits are written out below 1e21 and down to 1e-6, with an exponent outside that range:
    // 1e20 gets all its zeros, 1e21 does not. Negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {1e16, "10000000000000000"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {-2.5e-8, "-2.5e-8"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "0"},
        {-1234.5, "-1234.5"},
        {1e15 + 0.5, "1000000000000000.5"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto& [d, text] : cases) {
        EXPECT_EQ(Value(d).toString(), text);
        // Reading the text back has to give the very same double, so the short form may drop no
        // digit that matters. The -0.0 row passes because 0 and -0.0 compare equal.
        EXPECT_EQ(Value(text).toNumber(), d) << text;
    }
}

TEST(ValueTest, OnlyDecimalAndHexTextsReadAsNumbers)
{
    // Words such as inf and nan, which C's strtod accepts, are no numbers here; infinity counts
    // only when spelled Infinity. The others lack digits, as 1e and 0x do, or hold something
    // besides one number.
    for (const char* text : {"inf", "-inf", "infinity", "INFINITY", "nan", "NaN", "+inf", "1e", "e5", "--1", "1 2", "0x", "abc"})
        EXPECT_TRUE(std::isnan(Value(text).toNumber())) << text;
    const std::pair<const char*, double> numbers[] = {{"-1.5", -1.5}, {"+2", 2}, {".5", 0.5}, {"3.", 3}, {"1e3", 1000}, {" 7 ", 7}, {"0x10", 16}, {"-Infinity", -INFINITY}};
    for (const auto& [text, d] : numbers)
        EXPECT_EQ(Value(text).toNumber(), d) << text;
}

TEST(ValueTest, EqualityIsDeepAndNumericAcrossKinds)
{
    // Whole and fractional numbers compare by value, while a number never equals its text; the
    // parsed pair below carries the first rule into nested lists and maps.
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_EQ(Value::parse(R"({"a":[1,{"b":2}]})"), Value::parse(R"({"a":[1.0,{"b":2}]})"));
    EXPECT_NE(Value::parse(R"({"a":1,"b":2})"), Value::parse(R"({"a":1})"));
}

TEST(ValueTest, ObjectReferencesAreSharedAndTyped)
{
    auto w = std::make_shared<Widget>();
    Value v(w);
    EXPECT_TRUE(v.isObject());
    EXPECT_EQ(v.asObject<Widget>(), w);
    // Cloning copies maps and lists but leaves an object shared, so both values refer to the same
    // Widget.
    EXPECT_EQ(v.clone().asObject<Widget>(), w);
    // An object has no JSON form and becomes null.
    EXPECT_EQ(v.toJson(), nullptr);
    EXPECT_EQ(Value(std::shared_ptr<Widget>()).type(), Value::Type::Null);
}

TEST(ValueTest, StrictAccessorsThrowOnTheWrongType)
{
    EXPECT_THROW(Value(1).asString(), Error);
    EXPECT_THROW(Value("x").asMap(), Error);
    // Setting a member on a null value does not turn it into a map.
    EXPECT_THROW(Value().set("k", 1), Error);
    // Reads on the wrong type are harmless.
    EXPECT_TRUE(Value(3).get("k").isNull());
    EXPECT_EQ(Value("x").size(), 0u);
}

TEST(ValueTest, AMapFindsEachMemberInOrderWhileItGrowsPastItsIndexAndShrinksBack)
{
    // Small maps are searched in order, large ones through an index: members must be found,
    // missed and kept in order the same way on both sides of the limit, in both directions.
    using platform::runtime::ValueMap;
    // Four past the limit, so the map crosses it while growing, stays beyond it for several steps
    // and crosses back while shrinking.
    constexpr int count = static_cast<int>(ValueMap::INDEXED_FROM) + 4;
    const auto key = [](int i) { return "k" + std::to_string(i); };
    // Expects just the keys numbered from up to, but not including, to, in that order and each
    // with its number as value. It then looks up all count keys, so the absent ones are checked as
    // well. A failed ASSERT leaves only this lambda, and the test goes on.
    const auto expectMembers = [&](const Value& map, int from, int to, const std::string& when) {
        ASSERT_EQ(map.size(), static_cast<std::size_t>(to - from)) << when;
        int at = from;
        for (const auto& [k, v] : map.asMap()) {
            EXPECT_EQ(k, key(at)) << when;
            EXPECT_EQ(v.toInt(), at) << when;
            ++at;
        }
        for (int i = 0; i < count; ++i) {
            const Value* found = map.find(key(i));
            if (i >= from && i < to) {
                ASSERT_NE(found, nullptr) << when << ": " << key(i);
                EXPECT_EQ(found->toInt(), i) << when;
                EXPECT_TRUE(map.has(key(i))) << when;
            } else {
                EXPECT_EQ(found, nullptr) << when << ": " << key(i);
                EXPECT_TRUE(map.get(key(i)).isNull()) << when;
            }
        }
        // Keys that share a length and the end characters of members are still strangers.
        EXPECT_EQ(map.find("kX0"), nullptr) << when;
        EXPECT_EQ(map.find(""), nullptr) << when;
    };

    Value map = Value::map();
    for (int i = 0; i < count; ++i) {
        map.set(key(i), i);
        expectMembers(map, 0, i + 1, "after adding " + key(i));
    }
    map.set(key(3), 3); // setting again keeps the place
    expectMembers(map, 0, count, "after setting k3 again");
    // Erasing from the front moves every remaining member up one place, so an index that kept the
    // old places would find the wrong member or none. The second erase of a key has to report that
    // nothing was there.
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(map.asMap().erase(key(i)));
        EXPECT_FALSE(map.asMap().erase(key(i)));
        expectMembers(map, i + 1, count, "after erasing " + key(i));
    }
    // A map emptied this way has to take members again, including a key it held before.
    map.set(key(0), 0);
    expectMembers(map, 0, 1, "after adding k0 again");

    EXPECT_EQ(Value(3).find("k0"), nullptr); // no map, no member
    EXPECT_EQ(Value().find("k0"), nullptr);
}
