/*
 * Checks a text substitution that works on UTF-8: an optional upper-casing pass covers the whole
 * text first, then a walk over the characters replaces those that are keys of a table. Both tests
 * run rows of input and expected output, and each row builds its own CharacterMapping, so no state
 * passes between rows.
 */
#include "tindrel/ui/widget/CharacterMapping.hpp"

#include <gtest/gtest.h>

using platform::runtime::Value;
using tindrel::ui::widget::CharacterMapping;

TEST(CharacterMappingTest, EachKeyReplacesItsFirstOccurrenceAsTheWalkPassesIt)
{
    // The walk moves on by the length of the replacement. In "aab" the first "a" becomes nothing,
    // the second slides into its place and the walk is already past it, leaving "ab". In "xx" the
    // first "x" becomes "yz", both are stepped over, and the second "x" is still found.
    const struct {
        const char* name;
        Value mapping;
        bool capsOnly;
        const char* text;
        const char* expected;
    } cases[] = {
        {"capitals first, then every E", Value::map({{"E", "3"}}), true, "eve", "3V3"},
        {"a key behind one replaced by nothing is passed over", Value::map({{"a", ""}}), false, "aab", "ab"},
        {"without caps-only lower case stays", Value::map({{"E", "3"}}), false, "eve", "eve"},
        {"a longer replacement is walked over", Value::map({{"x", "yz"}}), false, "xx", "yzyz"},
        {"characters beyond ASCII are keys too", Value::map({{"\xC3\xA9", "e"}}), false, "caf\xC3\xA9", "cafe"},
        {"no table", Value(), true, "ab", "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharacterMapping(c.mapping, c.capsOnly).applyMapping(c.text), c.expected);
    }
}

TEST(CharacterMappingTest, CapsOnlyUpperCasesTheLettersOfLatin1AndLatinExtendedA)
{
    // Some plain letters are written as escapes, such as \x65 for "e", because a hex escape takes
    // in every hex digit that follows it. A capital can also differ in byte length: dotless i is
    // two bytes and its capital "I" is one.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},                       // été -> ÉTÉ
        {"gar\xC3\xA7on na\xC3\xAFve", "GAR\xC3\x87ON NA\xC3\x8FVE"},     // garçon naïve
        {"\xC3\xA0\xC3\xB0\xC3\xB8\xC3\xBE", "\xC3\x80\xC3\x90\xC3\x98\xC3\x9E"}, // àðøþ
        {"\xC3\xBF", "\xC5\xB8"},                                         // ÿ -> Ÿ, outside Latin-1
        {"\xC5\x93uvre", "\xC5\x92UVRE"},                                 // œuvre -> ŒUVRE
        {"\xC5\x82\xC3\xB3\x64\xC5\xBA", "\xC5\x81\xC3\x93\x44\xC5\xB9"}, // łódź -> ŁÓDŹ
        {"\xC4\x8D\xC4\x9F\xC4\xB1\xC4\xBE\xC5\x88\xC5\x91", "\xC4\x8C\xC4\x9E\x49\xC4\xBD\xC5\x87\xC5\x90"}, // čğıľňő
        {"\xC5\xBF", "S"},                                                // long s
        // No single capital in the fonts' ranges: sharp s and kra stay, as do signs.
        {"stra\xC3\x9F\x65 \xC4\xB8 \xC3\xB7\xC3\x97", "STRA\xC3\x9F\x45 \xC4\xB8 \xC3\xB7\xC3\x97"},
        {"\xC3\x89T\xC3\x89 \xC5\x81", "\xC3\x89T\xC3\x89 \xC5\x81"},     // capitals stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CharacterMapping(Value(), true).applyMapping(c.text), c.expected);
    }
    // Upper-casing comes before the substitution, so a capital key catches the small letter.
    EXPECT_EQ(CharacterMapping(Value::map({{"\xC3\x89", "E"}}), true).applyMapping("\xC3\xA9t\xC3\xA9"), "ETE");
}
