/*
 * Checks the scrambled text form of a save and the byte layout that carries it. Encrypting yields
 * 132 characters that change from call to call, then the 64-character digest of the plain text,
 * then two characters for each character of the text; decrypting gives the text back, or nothing
 * when the key or a part does not fit. SaveFile puts a flag byte and a length in front of a save,
 * and a length alone in front of settings. The generators have fixed seeds, so a run can be
 * repeated.
 */
#include "rivetfall/data/save/ScrambledSaveText.hpp"

#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/save/SaveFile.hpp"

namespace {

using rivetfall::data::save::SaveFile;
using rivetfall::data::save::ScrambledSaveText;

const std::string KEY = "Qv7pLm2RxT9bWc4NzK8d";

TEST(ScrambledSaveTextTest, TheAlphabetHoldsEachUnreservedCharacterOnce)
{
    // The 62 letters and digits and the four signs make 66, so a full-sized set with no stranger
    // in the loop below means that none is missing or doubled.
    const std::set<char> characters(ScrambledSaveText::ALPHABET.begin(), ScrambledSaveText::ALPHABET.end());
    EXPECT_EQ(ScrambledSaveText::ALPHABET.size(), 66u);
    EXPECT_EQ(characters.size(), 66u);
    for (char c : ScrambledSaveText::ALPHABET)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') << c;
}

TEST(ScrambledSaveTextTest, TheDigestIsTheLowerCaseHexSha256OfTheText)
{
    EXPECT_EQ(ScrambledSaveText::computeHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ScrambledSaveText::computeHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ScrambledSaveTextTest, ScramblingTwiceGivesFreshPadsWithTheSameDigestAndBothComeBack)
{
    std::mt19937 random(7);
    const std::string text = R"({"playerData":{"name":"Zed \u00e9"},"timestamp":5})";
    const std::string first = ScrambledSaveText::encrypt(text, KEY, random);
    const std::string second = ScrambledSaveText::encrypt(text, KEY, random);
    ASSERT_EQ(first.size(), 196 + 2 * text.size());
    EXPECT_NE(first.substr(0, 132), second.substr(0, 132));
    EXPECT_NE(first.substr(196), second.substr(196));
    EXPECT_EQ(first.substr(132, 64), ScrambledSaveText::computeHash(text));
    EXPECT_EQ(second.substr(132, 64), first.substr(132, 64));
    for (char c : first)
        EXPECT_NE(ScrambledSaveText::ALPHABET.find(c), std::string::npos);
    EXPECT_EQ(ScrambledSaveText::decrypt(first, KEY), text);
    EXPECT_EQ(ScrambledSaveText::decrypt(second, KEY), text);
}

TEST(ScrambledSaveTextTest, TextBeyondAsciiComesBackAndACharacterWithoutAPairIsRefused)
{
    std::mt19937 random(3);
    const std::string text = "caf\xC3\xA9 \xCE\xA9\xCE\xBC";
    EXPECT_EQ(ScrambledSaveText::decrypt(ScrambledSaveText::encrypt(text, KEY, random), KEY), text);
    // These bytes are U+4E00, or 19968, while two characters out of 66 form only 66 × 66 = 4356
    // pairs.
    EXPECT_THAT([&] { ScrambledSaveText::encrypt("\xE4\xB8\x80", KEY, random); },
                ::testing::ThrowsMessage<platform::runtime::DataError>(::testing::StrEq(ScrambledSaveText::UNSCRAMBLEABLE)));
    // The byte 0xFF never occurs in UTF-8, so this text is refused as well.
    EXPECT_THROW(ScrambledSaveText::encrypt("\xFF", KEY, random), platform::runtime::DataError);
}

TEST(ScrambledSaveTextTest, AnyChangeOfTheStoredTextMakesItUnreadable)
{
    std::mt19937 random(11);
    const std::string scrambled = ScrambledSaveText::encrypt(R"({"lives":3})", KEY, random);
    // Swaps in the next character of the alphabet, wrapping from the last to the first. The result
    // stays within the alphabet, so it cannot be refused merely for a foreign character.
    const auto changed = [&](std::size_t position) {
        std::string copy = scrambled;
        const std::size_t index = ScrambledSaveText::ALPHABET.find(copy[position]);
        copy[position] = ScrambledSaveText::ALPHABET[(index + 1) % 66];
        return copy;
    };
    // Position 200 lies in the text part, which starts at 196, and position 5 in the leading 132
    // characters.
    EXPECT_EQ(ScrambledSaveText::decrypt(changed(200), KEY), std::nullopt);
    EXPECT_EQ(ScrambledSaveText::decrypt(changed(5), KEY), std::nullopt);
    std::string digest = scrambled;
    digest[140] = digest[140] == 'a' ? 'b' : 'a';
    EXPECT_EQ(ScrambledSaveText::decrypt(digest, KEY), std::nullopt);
    std::string outside = scrambled;
    outside[201] = '!';
    EXPECT_EQ(ScrambledSaveText::decrypt(outside, KEY), std::nullopt);
    // One character less leaves half a pair at the end, and a cut at 150 ends inside the digest.
    EXPECT_EQ(ScrambledSaveText::decrypt(scrambled.substr(0, scrambled.size() - 1), KEY), std::nullopt);
    EXPECT_EQ(ScrambledSaveText::decrypt(scrambled.substr(0, 150), KEY), std::nullopt);
    EXPECT_EQ(ScrambledSaveText::decrypt(scrambled, "another key"), std::nullopt);
}

TEST(ScrambledSaveTextTest, ATextOf32669CharactersKeepsTheShortLayoutAndALongerOneTakesTheLongForm)
{
    std::mt19937 random(5);
    // 196 + 2 × 32669 = 65534 still fits a two-byte length, while one character more gives 65536,
    // above the limit of 65535. The long form has a four-byte length, hence 5 bytes in front and
    // not 3.
    for (const std::size_t length : {32669u, 32670u, 100000u}) {
        const std::string text(length, 'x');
        const std::string scrambled = ScrambledSaveText::encrypt(text, KEY, random);
        const auto bytes = SaveFile::encodeSave(true, scrambled);
        ASSERT_TRUE(bytes);
        const bool isShort = length == 32669u;
        EXPECT_EQ(static_cast<int>((*bytes)[0]), isShort ? 1 : 3) << length;
        EXPECT_EQ(bytes->size(), (isShort ? 3u : 5u) + scrambled.size()) << length;
        if (isShort) {
            // 65534 is 0xFFFE, stored with the high byte first.
            EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0xFF);
            EXPECT_EQ(static_cast<unsigned char>((*bytes)[2]), 0xFE);
        }
        // The stored length decides where the text ends, so bytes after it do no harm.
        const auto contents = SaveFile::decodeSave(*bytes + "trailing bytes are ignored");
        ASSERT_TRUE(contents);
        EXPECT_TRUE(contents->scrambled);
        EXPECT_EQ(ScrambledSaveText::decrypt(contents->text, KEY), text) << length;
    }
}

TEST(ScrambledSaveTextTest, SaveFilesThatEndEarlyAreRefusedAndUnknownFlagsReadAsPlain)
{
    EXPECT_EQ(SaveFile::decodeSave(""), std::nullopt);
    // The explicit sizes are needed because a zero byte would otherwise end the literal.
    EXPECT_EQ(SaveFile::decodeSave(std::string("\x01\x00", 2)), std::nullopt);
    // Announces 5 bytes but holds 4. The literal is split because "abcd" would otherwise be read
    // as more digits of the hex escape.
    EXPECT_EQ(SaveFile::decodeSave(std::string("\x00\x00\x05" "abcd", 7)), std::nullopt);
    EXPECT_EQ(SaveFile::decodeSave(std::string("\x02\x00\x00\x00\x05" "abcd", 9)), std::nullopt);
    // 0x7F has the two lowest bits set, yet it reads as plain with a two-byte length, so flags are
    // matched as whole values and not bit by bit.
    const auto odd = SaveFile::decodeSave(std::string("\x7F\x00\x02{}", 5));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->scrambled);
    EXPECT_EQ(odd->text, "{}");
    EXPECT_EQ(SaveFile::encodeSettings("{}"), std::string("\x00\x02{}", 4));
    EXPECT_EQ(SaveFile::decodeSettings(std::string("\x00\x03{}", 4)), std::nullopt);
    // Settings have no long form, so a text one byte above 65535 is refused and not cut.
    EXPECT_EQ(SaveFile::encodeSettings(std::string(65536, ' ')), std::nullopt);
}

} // namespace
