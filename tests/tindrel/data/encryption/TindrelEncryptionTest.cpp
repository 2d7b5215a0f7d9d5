/*
 * Encrypts and decrypts byte arrays and checks the file layout, the handling of the read position
 * and the error reported for each kind of damage. A file is an optional marker (a 16-bit length
 * and its text) followed by a body, which is an 8-byte IV and 8-byte cipher blocks, raw-deflated
 * as a whole if compression is on. Reading goes the other way: marker, inflate, then decrypt. A
 * marker that does not match gives an empty result, while data that is too short or damaged throws
 * DataError. Fixed bytes from another writer keep the tests from merely agreeing with the encoder.
 */
#include "tindrel/data/encryption/TindrelEncryption.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"

using platform::runtime::ByteArray;
using platform::runtime::DataError;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::encryption::TindrelEncryption;

namespace {

const std::string KEY = "Kx7fQ2mN9pR4tV6wY8zA";
// These are 20 bytes, so padding takes them to 24, or three cipher blocks. The length check and
// the cuts in the damage table rely on that size.
const std::string PLAIN = R"({"greeting":"hello"})";
// Written by an independent implementation: the envelope of PLAIN under KEY with the IV
// 01..08, and the same envelope raw-deflated.
const char* ENVELOPE_HEX = "01020304050607088e55e1f7ba2c8d26b15d8ff9159e2ac6c344072c089045b3";
const char* DEFLATED_HEX = "63646266616563e7e80b7df87d974eafdac6d8fe9fa2f3b48e1d7661d7e198e0ba1900";

// Takes two digits per byte; the i + 1 bound means a single digit left over at the end is ignored,
// not read past.
std::vector<std::uint8_t> fromHex(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Builds the header by hand so that the reading tests do not depend on encryptBytes. Writing
// leaves the position at the end, so it is set back to 0 for the reader.
ByteArray withSignature(const std::vector<std::uint8_t>& body)
{
    ByteArray out;
    out.writeUnsignedShort(20);
    out.writeUTFBytes("I1RORFJMRU5DUllQVEVE");
    out.writeBytes(body);
    out.setPosition(0);
    return out;
}

std::string decrypt(ByteArray bytes, const std::string& key, bool signature, bool compressed)
{
    const auto plain = TindrelEncryption::decryptBytes(bytes, key, signature, compressed);
    return plain ? plain->toString() : "<none>";
}

} // namespace

TEST(TindrelEncryptionTest, FileLayoutIsLengthMarkerAndBody)
{
    // The header is 2 + 20 = 22 bytes. The length is stored high byte first, hence 0 and then 20,
    // and the whole file is 22 + 8 + 24 = 54 bytes.
    EXPECT_EQ(TindrelEncryption::signatureBase64(), "I1RORFJMRU5DUllQVEVE");
    ByteArray plain = ByteArray::fromString(PLAIN);
    const ByteArray file = TindrelEncryption::encryptBytes(plain, KEY, true, false);
    ASSERT_GE(file.length(), 22u);
    EXPECT_EQ(file.bytes()[0], 0);
    EXPECT_EQ(file.bytes()[1], 20);
    EXPECT_EQ(std::string(file.bytes().begin() + 2, file.bytes().begin() + 22), "I1RORFJMRU5DUllQVEVE");
    // IV, then the plain text padded to the next whole block.
    EXPECT_EQ(file.length(), 22u + 8u + 24u);
    // The result comes back rewound, so it can be handed to decryptBytes without setting the
    // position.
    EXPECT_EQ(file.position(), 0u);
}

TEST(TindrelEncryptionTest, ReadsFilesOfAnIndependentWriter)
{
    // The three reads cover marker with plain body, marker with deflated body, and deflated body
    // alone. The caller states which form it has through the two flags.
    EXPECT_EQ(decrypt(withSignature(fromHex(ENVELOPE_HEX)), KEY, true, false), PLAIN);
    EXPECT_EQ(decrypt(withSignature(fromHex(DEFLATED_HEX)), KEY, true, true), PLAIN);
    EXPECT_EQ(decrypt(ByteArray(fromHex(DEFLATED_HEX)), KEY, false, true), PLAIN);
}

TEST(TindrelEncryptionTest, RoundTripsEveryFormAndSize)
{
    // The sizes are nothing, less than a block, exactly one 8-byte block, and a long text ending
    // in a two-byte UTF-8 character, 1002 bytes in all.
    const std::string sizes[] = {"", "x", "12345678", std::string(1000, 'a') + "\xc3\xa9"};
    for (const bool signature : {true, false}) {
        for (const bool compress : {true, false}) {
            for (const auto& text : sizes) {
                ByteArray plain = ByteArray::fromString(text);
                const ByteArray file = TindrelEncryption::encryptBytes(plain, KEY, signature, compress);
                EXPECT_EQ(decrypt(file, KEY, signature, compress), text)
                    << "signature " << signature << " compress " << compress << " length " << text.size();
            }
        }
    }
}

TEST(TindrelEncryptionTest, EmptyInputIsAnIvAndOneBlockOfPadding)
{
    // Padding is added even when there is nothing to pad, so zero bytes become 8 of IV and 8 of
    // padding. Decrypting them gives a present result of length 0, not an absent one.
    ByteArray empty;
    ByteArray envelope = TindrelEncryption::encryptBytes(empty, KEY, false, false);
    EXPECT_EQ(envelope.length(), 16u);
    const auto plain = TindrelEncryption::decryptBytes(envelope, KEY, false, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->length(), 0u);
}

TEST(TindrelEncryptionTest, TwoEncryptionsOfTheSameTextDiffer)
{
    // With the IV argument left out, each call uses a different IV, so equal input gives different
    // bytes. Marker and compression are on by default, as the flags passed to decrypt show.
    ByteArray plain = ByteArray::fromString(PLAIN);
    const ByteArray a = TindrelEncryption::encryptBytes(plain, KEY);
    const ByteArray b = TindrelEncryption::encryptBytes(plain, KEY);
    EXPECT_NE(a.bytes(), b.bytes());
    EXPECT_EQ(decrypt(a, KEY, true, true), PLAIN);
    EXPECT_EQ(decrypt(b, KEY, true, true), PLAIN);
}

TEST(TindrelEncryptionTest, AnIvTakenFromTheContentGivesTheSameFormForTheSameTextOnly)
{
    using Iv = TindrelEncryption::Iv;
    // Taking the IV from the content makes the output repeatable: a and b are equal, while one
    // more space in the text (c) or one more character in the key (d) changes it. The reader needs
    // no matching option, because the IV is stored in the file.
    ByteArray plain = ByteArray::fromString(PLAIN);
    ByteArray other = ByteArray::fromString(PLAIN + " ");
    const ByteArray a = TindrelEncryption::encryptBytes(plain, KEY, true, true, Iv::FromContent);
    const ByteArray b = TindrelEncryption::encryptBytes(plain, KEY, true, true, Iv::FromContent);
    const ByteArray c = TindrelEncryption::encryptBytes(other, KEY, true, true, Iv::FromContent);
    const ByteArray d = TindrelEncryption::encryptBytes(plain, KEY + "x", true, true, Iv::FromContent);
    EXPECT_EQ(a.bytes(), b.bytes());
    EXPECT_NE(a.bytes(), c.bytes());
    EXPECT_NE(a.bytes(), d.bytes());
    EXPECT_EQ(decrypt(a, KEY, true, true), PLAIN);
    EXPECT_EQ(decrypt(c, KEY, true, true), PLAIN + " ");
}

TEST(TindrelEncryptionTest, ReadsFromTheReadPositionAndLeavesItThere)
{
    // Only the bytes from the position onward are encrypted, here PLAIN without "skip". The
    // position is put back to 4 afterwards, so encrypting the same array again sees the same
    // input.
    ByteArray source = ByteArray::fromString("skip" + PLAIN);
    source.setPosition(4);
    ByteArray file = TindrelEncryption::encryptBytes(source, KEY);
    EXPECT_EQ(source.position(), 4u);

    // The file is placed behind three other bytes to prove that the marker is looked for at the
    // read position and not at index 0. writeBytes moves the position on, so it has to go back to
    // 3 first.
    ByteArray prefixed = ByteArray::fromString("abc");
    prefixed.setPosition(3);
    prefixed.writeBytes(file.bytes());
    prefixed.setPosition(3);
    EXPECT_TRUE(TindrelEncryption::checkForSignature(prefixed));
    EXPECT_EQ(prefixed.position(), 3u);
    EXPECT_EQ(decrypt(prefixed, KEY, true, true), PLAIN);
}

TEST(TindrelEncryptionTest, DetectionNeverMovesThePosition)
{
    struct Case {
        const char* name;
        ByteArray bytes;
    };
    auto marked = [](std::uint16_t length, const std::string& marker) {
        ByteArray b;
        b.writeUnsignedShort(length);
        b.writeUTFBytes(marker + "body");
        return b;
    };
    // Each case fails a different part of the test. The first two JSON characters read as the
    // number 31522 instead of 20, the second case differs in the last marker letter, and the third
    // has the right text after a length of 21. All of them answer false without throwing.
    Case cases[] = {{"plain JSON", ByteArray::fromString(R"({"a": [1, 2, 3]})")},
                    {"length 20, other marker", marked(20, "I1RORFJMRU5DUllQVEVF")},
                    {"other length", marked(21, "I1RORFJMRU5DUllQVEVE")}};
    for (auto& c : cases) {
        c.bytes.setPosition(0);
        EXPECT_FALSE(TindrelEncryption::checkForSignature(c.bytes)) << c.name;
        EXPECT_EQ(c.bytes.position(), 0u) << c.name;
        EXPECT_EQ(decrypt(c.bytes, KEY, true, true), "<none>") << c.name;
    }
}

TEST(TindrelEncryptionTest, TooFewBytesForTheMarkerIsAnEndOfDataError)
{
    // Running out of bytes is an error and not a "no". One byte is too short for the length field;
    // in the second case the length 20 is read but only 8 characters follow. The position returns
    // to 0 even when the check throws.
    ByteArray one = ByteArray::fromString("{");
    EXPECT_THAT([&] { TindrelEncryption::checkForSignature(one); },
                ThrowsMessage<DataError>(StrEq("End of data: 2 bytes wanted at position 0, 1 available.")));
    EXPECT_EQ(one.position(), 0u);

    ByteArray cut;
    cut.writeUnsignedShort(20);
    cut.writeUTFBytes("I1RORFJM");
    cut.setPosition(0);
    EXPECT_THAT([&] { TindrelEncryption::checkForSignature(cut); },
                ThrowsMessage<DataError>(StrEq("End of data: 20 bytes wanted at position 2, 8 available.")));
    EXPECT_EQ(cut.position(), 0u);
}

TEST(TindrelEncryptionTest, DamagedFilesAndWrongKeysFailWithoutAResult)
{
    const auto envelope = fromHex(ENVELOPE_HEX);
    const auto deflated = fromHex(DEFLATED_HEX);
    // The size is unsigned, so n must not exceed the length of b; the largest cut here is 27 of 32
    // bytes.
    auto cutBy = [](std::vector<std::uint8_t> b, std::size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    auto flipLast = [](std::vector<std::uint8_t> b) {
        b.back() ^= 0x01;
        return b;
    };
    auto withTrailer = [](std::vector<std::uint8_t> b) {
        b.push_back(0);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> body;
        bool compressed;
        std::string key;
        std::string message;
    };
    // The message tells which stage failed. Cutting 3 of the 32 envelope bytes leaves 21 after the
    // IV, which is no multiple of 8; cutting 24 leaves the IV with no block; cutting 27 leaves 5
    // bytes, too few for an IV. The deflated form is 35 bytes, so read as uncompressed it has 27
    // after the IV and also fails the block check. A wrong key shows up only in the padding it
    // decrypts to, so that row depends on these exact bytes.
    const Case cases[] = {
        {"wrong key", envelope, false, "WrongKeyWrongKey1234", TindrelEncryption::ERROR_PADDING},
        {"damaged last block", flipLast(envelope), false, KEY, TindrelEncryption::ERROR_PADDING},
        {"compressed file read as uncompressed", deflated, false, KEY, TindrelEncryption::ERROR_BLOCKS},
        {"truncated cipher text", cutBy(envelope, 3), false, KEY, TindrelEncryption::ERROR_BLOCKS},
        {"IV only", cutBy(envelope, 24), false, KEY, TindrelEncryption::ERROR_BLOCKS},
        {"shorter than an IV", cutBy(envelope, 27), false, KEY, TindrelEncryption::ERROR_NO_IV},
        {"truncated DEFLATE", cutBy(deflated, 5), true, KEY, TindrelEncryption::ERROR_INFLATE},
        {"DEFLATE garbage", {0xff, 0xfe, 0xfd, 0x00, 0x13, 0x37}, true, KEY, TindrelEncryption::ERROR_INFLATE},
        {"bytes after the DEFLATE stream", withTrailer(deflated), true, KEY, TindrelEncryption::ERROR_INFLATE},
        {"empty body, compressed", {}, true, KEY, TindrelEncryption::ERROR_INFLATE},
        {"empty key", envelope, false, "", TindrelEncryption::ERROR_KEY_LENGTH},
        {"key of 57 bytes", envelope, false, std::string(57, 'k'), TindrelEncryption::ERROR_KEY_LENGTH},
    };
    for (const auto& c : cases) {
        ByteArray file = withSignature(c.body);
        EXPECT_THAT([&] { TindrelEncryption::decryptBytes(file, c.key, true, c.compressed); },
                    ThrowsMessage<DataError>(StrEq(c.message)))
            << c.name;
    }
}

TEST(TindrelEncryptionTest, KeysUpToFiftySixBytesWork)
{
    // 1 and 56 are the shortest and longest keys accepted; the damage table above covers the
    // lengths 0 and 57 just outside.
    for (const std::size_t length : {1u, 4u, 20u, 56u}) {
        const std::string key(length, 'K');
        ByteArray plain = ByteArray::fromString(PLAIN);
        EXPECT_EQ(decrypt(TindrelEncryption::encryptBytes(plain, key), key, true, true), PLAIN) << length;
    }
}
