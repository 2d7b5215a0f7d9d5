/*
 * Checks text lookup and its fallbacks, placeholder filling, the masking of banned words, zero
 * padding and the tolerant reading of the data. The fixture installs a table in static state
 * before each of its tests and dispose removes it afterwards; some tests call dispose early to see
 * what happens without a table. Warnings pass through the logger, where the fixture's capture
 * collects them for comparison.
 */
#include "tindrel/utils/Localization.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/utils/LogCapture.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::LocalizationData;
using tindrel::utils::Localization;

namespace {

class LocalizationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // In the raw string the escapes are JSON's own: ESCAPED ends up with backslashes followed
        // by the letter n, while CRLF holds real carriage returns and line feeds.
        Localization::setDictionary(std::make_shared<LocalizationData>(
            "localizationDatabase",
            Value::parse(R"({
                "dictionary": {
                    "TITLE": "Rivetfall",
                    "ESCAPED": "one\\ntwo\\\\nthree",
                    "CRLF": "one\r\ntwo\nthree\rfour",
                    "WIN": "You won {amount} coins, {name}!",
                    "TWICE": "{n} and {n}",
                    "EMPTY": "",
                    "ZERO": 0,
                    "NULL": null,
                    "NUMBER": 12
                },
                "bannedWords": ["bad", "ugh", "", 5]
            })")));
    }
    void TearDown() override { Localization::dispose(); }

    // It exists from before SetUp until after TearDown, so a check for no lines also covers the
    // installing of the table.
    tindrel::testing::LogCapture log;
};

} // namespace

TEST_F(LocalizationTest, TranslateTurnsBothLineBreakFormsIntoLineFeeds)
{
    EXPECT_EQ(Localization::translate("TITLE"), "Rivetfall");
    // Of the two backslashes before the second n, only the nearer one belongs to the line break;
    // the other stays in the text.
    EXPECT_EQ(Localization::translate("ESCAPED"), "one\ntwo\\\nthree");
    // A carriage return is dropped only in front of a line feed; the lone one before "four" stays.
    EXPECT_EQ(Localization::translate("CRLF"), "one\ntwo\nthree\rfour");
    EXPECT_EQ(Localization::translate("NUMBER"), "12");
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(LocalizationTest, EmptyAndMissingTextsGiveTheIdWithAWarning)
{
    // An empty id is returned as it is, without a warning.
    EXPECT_EQ(Localization::translate(""), "");
    EXPECT_THAT(log.lines, IsEmpty());
    // A zero counts as missing just like null and empty text, although the number 12 above is
    // turned into text.
    for (const char* id : {"MISSING", "EMPTY", "ZERO", "NULL"})
        EXPECT_EQ(Localization::translate(id), id);
    EXPECT_THAT(log.lines, ElementsAre("[WARNING][Localization] Localization value does not exist for key: MISSING",
                                       "[WARNING][Localization] Localization value does not exist for key: EMPTY",
                                       "[WARNING][Localization] Localization value does not exist for key: ZERO",
                                       "[WARNING][Localization] Localization value does not exist for key: NULL"));

    // The warnings so far are dropped, so that the next comparison sees only those given without a
    // table.
    log.lines.clear();
    Localization::dispose();
    EXPECT_EQ(Localization::translate("TITLE"), "TITLE");
    EXPECT_EQ(Localization::parse("WIN", Value::map()), "WIN");
    EXPECT_THAT(log.lines,
                ElementsAre("[WARNING][Localization] Localization data has not been set. key: TITLE not available.",
                            "[WARNING][Localization] Localization data has not been set. key: WIN not available."));
}

TEST_F(LocalizationTest, ParseFillsNamedPlaceholders)
{
    EXPECT_EQ(Localization::parse("WIN", Value::map({{"amount", 5}, {"name", "Ada"}})), "You won 5 coins, Ada!");
    // A placeholder without a value stays visible in the text, and the next line shows that a
    // value without a placeholder is ignored.
    EXPECT_EQ(Localization::parse("WIN", Value::map()), "You won {amount} coins, {name}!");
    EXPECT_EQ(Localization::parse("WIN", Value::map({{"amount", 2.5}, {"unused", 1}})), "You won 2.5 coins, {name}!");
    EXPECT_EQ(Localization::parse("TWICE", Value::map({{"n", "x"}})), "x and x");
    // Inserted values are not searched for line breaks.
    EXPECT_EQ(Localization::parse("TWICE", Value::map({{"n", "a\\nb"}})), "a\\nb and a\\nb");
    EXPECT_EQ(Localization::parse("MISSING", Value::map({{"n", 1}})), "MISSING");
    EXPECT_EQ(Localization::parse("", Value::map()), "");
}

TEST_F(LocalizationTest, FilterMasksBannedWordsWithoutRegardToCase)
{
    struct Case {
        std::string text;
        std::optional<std::string> replacement;
        std::string expected;
    };
    // The replacement is repeated for each character of a match, so "bad" with "<>" gives three
    // pairs, and no replacement removes the match. Matches inside longer words count: "badge"
    // becomes "###ge". The last literal is split before "bad" because b, a and d are hex digits
    // and would be read as part of the escape.
    const Case cases[] = {
        {"BadbAD", "*", "******"},
        {"BadbAD", std::nullopt, ""},
        {"a badge, ugh!", "#", "a ###ge, ###!"},
        {"clean text", "*", "clean text"},
        {"bad", "<>", "<><><>"},
        {"\xC3\xA9" "bad\xC3\xA9", "*", "\xC3\xA9***\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::filter(c.text, c.replacement), c.expected) << c.text;
    EXPECT_EQ(Localization::filter("Bad"), "***");

    EXPECT_TRUE(Localization::filterCheck("so BAD"));
    EXPECT_TRUE(Localization::filterCheck("Ughhh"));
    // The table's banned words include an empty one, which must be skipped, as it would match any
    // text.
    EXPECT_FALSE(Localization::filterCheck("fine"));
}

TEST_F(LocalizationTest, FilterNeedsATable)
{
    // Unlike translate, which falls back to the id, the filter throws when there is no table.
    Localization::dispose();
    EXPECT_THAT([] { Localization::filter("bad"); },
                ThrowsMessage<Error>(StrEq("Localization data has not been set.")));
    EXPECT_THAT([] { Localization::filterCheck("bad"); },
                ThrowsMessage<Error>(StrEq("Localization data has not been set.")));
}

TEST(LocalizationLeadingZerosTest, PadsFromThePattern)
{
    struct Case {
        const char* pattern;
        std::int64_t number;
        const char* expected;
    };
    // The number replaces the end of the pattern, and whatever it does not cover stays in front:
    // "ab00" with 7 keeps "ab0". A number as long as the pattern or longer comes out whole. The
    // minus sign takes up a place like a digit, so "000" with -7 gives "0-7".
    const Case cases[] = {
        {"000", 7, "007"}, {"000", 42, "042"}, {"00", 123, "123"}, {"000", 123, "123"},
        {"", 5, "5"},      {"ab00", 7, "ab07"}, {"0000", 0, "0000"}, {"000", -7, "0-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::handlingLeadingZeros(c.pattern, c.number), c.expected)
            << c.pattern << " " << c.number;
}

TEST(LocalizationDataTest, MissingOrMistypedMembersReadAsEmpty)
{
    const LocalizationData empty("x", Value::map());
    EXPECT_EQ(empty.dictionary().size(), 0u);
    EXPECT_TRUE(empty.dictionary().isMap());
    EXPECT_TRUE(empty.bannedWords().empty());

    // Here each member exists but has the other's shape: a list where a map belongs, and a map
    // where a list belongs.
    const LocalizationData odd("x", Value::parse(R"({"dictionary": [1], "bannedWords": {"a": "b"}})"));
    EXPECT_TRUE(odd.dictionary().isMap());
    EXPECT_TRUE(odd.bannedWords().empty());
}
