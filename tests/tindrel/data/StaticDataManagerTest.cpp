/*
 * Drives the static data store from raw bytes to typed records: bytes are decrypted if the engine
 * settings hold a key, parsed as JSON, split up by attributes and turned into records, which are
 * kept in one bucket per class. An attribute pairs a root member name with a record class; an
 * empty name stands for the root itself. The store is a global instance and reads its key from the
 * global engine settings, so the fixture installs settings of its own and undoes both afterwards.
 * Failures are checked by the thrown message, the captured log and what is left in the buckets.
 */
#include "tindrel/data/StaticDataManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/SizeLimit.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/data/ParticleData.hpp"
#include "tindrel/data/encryption/TindrelEncryption.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/utils/LogCapture.hpp"

using platform::runtime::ByteArray;
using platform::runtime::DataError;
using platform::runtime::Error;
using platform::runtime::Value;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::LocalizationData;
using tindrel::data::ParticleData;
using tindrel::data::StaticData;
using tindrel::data::StaticDataAttributes;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataManager;
using tindrel::data::encryption::TindrelEncryption;
using tindrel::data::parser::StaticDataJSONParser;

namespace {

/// A game-like record whose constructor rejects data without a "name".
class RobotRecord : public StaticData {
public:
    RobotRecord(std::string key, Value data) : StaticData(std::move(key), std::move(data))
    {
        // The parameters hide the accessors of the same name and have already been moved from, so
        // the record has to be read through "this".
        if (!this->data().has("name"))
            throw Error("robot without name: " + this->key());
    }
};

const std::string KEY = "TestKey0123456789abc";

class StaticDataManagerTest : public testing::Test {
protected:
    // The engine keeps a pointer to the settings of this fixture, so changes made by useKey()
    // count for the next file. TearDown must clear the pointer, because the settings die with the
    // fixture.
    void SetUp() override { tindrel::Engine::setProperties(&settings); }
    void TearDown() override
    {
        StaticDataManager::dispose();
        tindrel::Engine::setProperties(nullptr);
    }

    /// The data-file settings of the engine settings, as the entry point fills them.
    void useKey(std::optional<std::string> key, bool compressed)
    {
        settings.encryptedDataFileKey = std::move(key);
        settings.encryptedDataFilesCompressed = compressed;
    }

    // Returns the names of the records added by this call, in the order they were added.
    std::vector<std::string> add(const std::string& text, std::vector<StaticDataAttributes> attributes)
    {
        ByteArray bytes = ByteArray::fromString(text);
        return store().addStaticData(bytes, StaticDataJSONParser::parserClass(), attributes);
    }
    // Takes the bytes by value, so a test can add the same constant array several times.
    std::vector<std::string> addBytes(ByteArray bytes, const StaticDataClass& type = StaticDataClass::of<StaticData>())
    {
        return store().addStaticData(bytes, StaticDataJSONParser::parserClass(), {{"", type}});
    }
    static StaticDataManager& store() { return StaticDataManager::instance(); }
    static std::vector<std::string> keysOf(const StaticDataClass& type)
    {
        std::vector<std::string> keys;
        // A class without records has no bucket and gives null here; the result is then an empty
        // list.
        if (const auto* bucket = store().getAll(type))
            for (const auto& record : *bucket)
                keys.push_back(record->key());
        return keys;
    }

    const StaticDataClass plain = StaticDataClass::of<StaticData>();
    const StaticDataClass robots = StaticDataClass::of<RobotRecord>();
    tindrel::testing::LogCapture log;
    // Declared before the settings, which take its address.
    platform::runtime::NativeStage stage{1280, 800};
    tindrel::TindrelProperties settings{true, &stage};
};

} // namespace

TEST_F(StaticDataManagerTest, EveryRootMemberBecomesARecordInFileOrder)
{
    const auto names = add(R"({"b": {"v": 1}, "a": {"v": 2}})", {{"", plain}});
    // "b" stands first in the file and stays first; sorted keys would turn the two round.
    EXPECT_THAT(names, ElementsAre("b", "a"));
    EXPECT_THAT(log.lines, ElementsAre("[INFO][StaticDataManager] Adding static data [b] for: [class StaticData]",
                                       "[INFO][StaticDataManager] Adding static data [a] for: [class StaticData]"));
    const auto a = store().getStaticData(plain, "a");
    EXPECT_EQ(a->key(), "a");
    EXPECT_EQ(a->data().get("v"), Value(2));
}

TEST_F(StaticDataManagerTest, ANamedAttributeReadsOnlyThatMember)
{
    const auto names = add(R"({"meta": {"x": {}}, "robots": {"r1": {"name": "A"}, "r2": {"name": "B"}}})",
                           {{"robots", robots}, {"missing", plain}, {"meta", plain}});
    // The attributes set the order, not the file: "meta" comes first in the text but was asked for
    // last. "missing" names no member and adds nothing, without an error.
    EXPECT_THAT(names, ElementsAre("r1", "r2", "x"));
    // With a named attribute the line carries the attribute's name, once, and not the names of the
    // records. It is written even if the member is absent.
    EXPECT_THAT(log.lines, ElementsAre("[INFO][StaticDataManager] Adding static data [robots] for: [class RobotRecord]",
                                       "[INFO][StaticDataManager] Adding static data [missing] for: [class StaticData]",
                                       "[INFO][StaticDataManager] Adding static data [meta] for: [class StaticData]"));
    EXPECT_THAT(keysOf(robots), ElementsAre("r1", "r2"));
    EXPECT_THAT(keysOf(plain), ElementsAre("x"));
}

TEST_F(StaticDataManagerTest, AListYieldsRecordsNamedByIndexAndPlainValuesYieldNone)
{
    // List entries take their index as their name, and an entry may be a plain string. A string or
    // number as the member itself holds no entries, so it gives no record.
    EXPECT_THAT(add(R"({"list": ["p", "q"], "text": "t", "number": 3})",
                    {{"list", plain}, {"text", plain}, {"number", plain}}),
                ElementsAre("0", "1"));
    EXPECT_EQ(store().getStaticData(plain, "1")->data(), Value("q"));
    EXPECT_THAT(add(R"([{"a": 1}])", {{"", plain}}), ElementsAre("0"));
}

TEST_F(StaticDataManagerTest, BucketsArePerExactClassAndTheFirstRecordOfAKeyWins)
{
    add(R"({"dup": {"n": 1}, "solo": {}})", {{"", plain}});
    // Two attributes with an empty name read the same root twice, once per class, so one text
    // fills two buckets.
    add(R"({"dup": {"n": 2, "dictionary": {}}})", {{"", plain}, {"", StaticDataClass::of<LocalizationData>()}});
    // A repeated key is appended, not replaced. A lookup stops at the first match, which is why
    // "dup" still has 1 in one bucket while the other bucket, seeing the key for the first time,
    // has 2.
    EXPECT_THAT(keysOf(plain), ElementsAre("dup", "solo", "dup"));
    EXPECT_THAT(keysOf(StaticDataClass::of<LocalizationData>()), ElementsAre("dup"));
    EXPECT_EQ(store().getStaticData(plain, "dup")->data().get("n"), Value(1));
    EXPECT_EQ(store().getStaticData<LocalizationData>("dup")->data().get("n"), Value(2));
    EXPECT_TRUE(store().hasStaticData(plain, "solo"));
    EXPECT_TRUE(store().doesStaticDataExist(plain, "solo"));
    EXPECT_FALSE(store().hasStaticData<LocalizationData>("solo"));
}

TEST_F(StaticDataManagerTest, MissingRecordsAndBuckets)
{
    // A missing bucket gives null or an empty optional when it is asked for as a whole, but asking
    // for one record throws.
    EXPECT_EQ(store().getAll(robots), nullptr);
    EXPECT_FALSE(store().getAllAsArray(robots));
    EXPECT_FALSE(store().hasStaticData(robots, "r1"));
    EXPECT_THAT([&] { store().getStaticData(robots, "r1"); },
                ThrowsMessage<Error>(StrEq("getStaticData(..): Failed getting static data for [class RobotRecord]: r1")));
    add(R"({"a": {}})", {{"", plain}});
    // The bucket exists this time and just the key is unknown; the message has the same form as
    // for a missing bucket.
    EXPECT_THAT([&] { store().getStaticData(plain, "b"); },
                ThrowsMessage<Error>(StrEq("getStaticData(..): Failed getting static data for [class StaticData]: b")));
}

TEST_F(StaticDataManagerTest, GetAllIsLiveAndGetAllAsArrayACopy)
{
    add(R"({"a": {}, "b": {}})", {{"", plain}});
    // This pointer shows later changes to the bucket, while the two arrays below keep the records
    // of this moment.
    const auto* live = store().getAll(plain);
    const auto copy = store().getAllAsArray(plain);
    const auto typed = store().getAllAsArray<StaticData>();
    const auto b = store().getStaticData(plain, "b");

    // Removal goes by the record object. A new record with the key "b" is not the stored one, so
    // the bucket keeps both.
    store().removeStaticData(plain, std::make_shared<StaticData>("b", Value())); // an equal key, another record
    EXPECT_EQ(live->size(), 2u);
    store().removeStaticData(robots, b); // no such bucket
    store().removeStaticData(plain, b);
    EXPECT_EQ(live->size(), 1u);
    EXPECT_EQ(copy->size(), 2u);
    EXPECT_EQ(typed->size(), 2u);

    // A record built by the caller skips parsing; its bucket is created on this first use.
    store().addParsedStaticData(robots, std::make_shared<RobotRecord>("built", Value::map({{"name", "x"}})));
    EXPECT_THAT(keysOf(robots), ElementsAre("built"));
}

TEST_F(StaticDataManagerTest, TextThatDoesNotParseIsLoggedByFilePlaceAndReasonAndAddsNothing)
{
    // The first line with its line break takes bytes 0 to 9, so the second starts at byte 10.
    // "tru" is still a possible beginning of "true"; the error comes at the brace after it, at
    // byte 24, which is column 15.
    ByteArray text = ByteArray::fromString("{\"a\": {},\n \"secret\": tru}");
    EXPECT_THAT([&] { store().addStaticData(text, StaticDataJSONParser::parserClass(), {{"", plain}}, "data/a.json"); },
                ThrowsMessage<DataError>(StrEq("Could not parse JSON.")));
    EXPECT_THAT(log.lines, ElementsAre("[ERROR][StaticDataJSONParser] Error occurred parsing JSON of [data/a.json] at "
                                       "line 2, column 15 (byte 24): syntax error while parsing value - invalid "
                                       "literal"));
    EXPECT_EQ(store().getAll(plain), nullptr);

    // Nesting beyond what the parser accepts counts as unparseable.
    auto nested = [](int levels) {
        return "{\"a\": " + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    // The limit itself is still accepted, and one level more is refused.
    EXPECT_THAT(add(nested(StaticDataJSONParser::MAX_DEPTH), {{"", plain}}), ElementsAre("a"));
    EXPECT_THAT([&] { add(nested(StaticDataJSONParser::MAX_DEPTH + 1), {{"", plain}}); },
                ThrowsMessage<DataError>(StrEq("Could not parse JSON.")));
}

TEST_F(StaticDataManagerTest, ARecordConstructorErrorKeepsTheRecordsBeforeIt)
{
    // Records are built and stored one after another. The error in "bad" ends the run, so "ok" is
    // already stored and "later" is never reached; nothing is rolled back.
    EXPECT_THAT([&] { add(R"({"ok": {"name": "A"}, "bad": {}, "later": {"name": "C"}})", {{"", robots}}); },
                ThrowsMessage<Error>(StrEq("robot without name: bad")));
    EXPECT_THAT(keysOf(robots), ElementsAre("ok"));
}

TEST_F(StaticDataManagerTest, TextWithAByteOrderMarkIsDecodedByIt)
{
    // The three marker bytes are not part of the text: left in, they would stop the JSON from
    // parsing.
    EXPECT_THAT(addBytes(ByteArray::fromString("\xEF\xBB\xBF{\"utf8\": 1}")), ElementsAre("utf8"));
    std::vector<std::uint8_t> le = {0xFF, 0xFE};
    std::vector<std::uint8_t> be = {0xFE, 0xFF};
    // Each 16-bit unit is split into two bytes, low byte first for one array and high byte first
    // for the other. U+00E9 becomes E9 00 and 00 E9.
    for (const char16_t unit : std::u16string(u"{\"\u00e9t\u00e9\": 1}")) {
        le.insert(le.end(), {static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)});
        be.insert(be.end(), {static_cast<std::uint8_t>(unit >> 8), static_cast<std::uint8_t>(unit & 0xFF)});
    }
    // Keys are held as UTF-8 whatever the file used, so U+00E9 comes out as the two bytes C3 A9.
    EXPECT_THAT(addBytes(ByteArray(le)), ElementsAre("\xC3\xA9t\xC3\xA9"));
    EXPECT_THAT(addBytes(ByteArray(be)), ElementsAre("\xC3\xA9t\xC3\xA9"));
}

TEST_F(StaticDataManagerTest, EncryptedFilesAreDecryptedWithTheKeySetting)
{
    ByteArray text = ByteArray::fromString(R"({"secret": {"v": 1}})");
    const ByteArray compressed = TindrelEncryption::encryptBytes(text, KEY, true, true);
    const ByteArray uncompressed = TindrelEncryption::encryptBytes(text, KEY, true, false);

    // The setting has to match how the file was made: the file does not decide by itself whether
    // it is unpacked.
    useKey(KEY, true);
    EXPECT_THAT(addBytes(compressed), ElementsAre("secret"));
    useKey(KEY, false);
    EXPECT_THAT(addBytes(uncompressed), ElementsAre("secret"));
    // A plain file is used as it is while a key is set.
    EXPECT_THAT(addBytes(ByteArray::fromString(R"({"open": 1})")), ElementsAre("open"));
    // The key must not turn up in the log, even after files were decrypted with it.
    for (const auto& line : log.lines)
        EXPECT_EQ(line.find(KEY), std::string::npos) << line;

    // Without a key the marker is not looked for, and the binary text does not parse.
    useKey(std::nullopt, true);
    EXPECT_THAT([&] { addBytes(compressed); }, ThrowsMessage<DataError>(StrEq("Could not parse JSON.")));
    // The failed last attempt left no record. "secret" is there twice, since both encrypted files
    // were added under the same name.
    EXPECT_THAT(keysOf(plain), ElementsAre("secret", "secret", "open"));
}

TEST_F(StaticDataManagerTest, AnEncryptedFileThatDoesNotParseOnceDecryptedLogsNoneOfItsContent)
{
    // The closing brace of the root is left out, so the text decrypts well and fails at the
    // parser.
    ByteArray text = ByteArray::fromString(R"({"secret": {"v": "hidden value"})");
    ByteArray encrypted = TindrelEncryption::encryptBytes(text, KEY, true, true);
    useKey(KEY, true);
    EXPECT_THAT(
        [&] { store().addStaticData(encrypted, StaticDataJSONParser::parserClass(), {{"", plain}}, "robots.json"); },
        ThrowsMessage<DataError>(StrEq("Could not parse JSON.")));
    // The position refers to the decrypted text: it has 32 bytes, and the missing brace is noticed
    // at byte 32, just after the last one. The line tells what was expected and quotes nothing of
    // the value.
    EXPECT_THAT(log.lines, ElementsAre("[ERROR][StaticDataJSONParser] Error occurred parsing JSON of [robots.json] at "
                                       "line 1, column 33 (byte 32): syntax error while parsing object - unexpected "
                                       "end of input; expected '}'"));
}

TEST_F(StaticDataManagerTest, ATextLargerThanADataFileMayBeIsRefusedUnparsedAndLoggedByItsSize)
{
    // As a compressed encrypted file is, a text of blanks may be far larger once read than on disk.
    const std::size_t length = platform::runtime::SizeLimit::DATA_FILE.maxBytes + 1;
    // "{}" followed by blanks is valid JSON, so the size alone can be the reason for the refusal.
    // It is 16777216 + 1 bytes, the smallest length over the limit.
    ByteArray text = ByteArray::fromString("{}" + std::string(length - 2, ' '));
    EXPECT_THAT([&] { store().addStaticData(text, StaticDataJSONParser::parserClass(), {{"", plain}}, "big.json"); },
                ThrowsMessage<DataError>(StrEq("Could not parse JSON.")));
    EXPECT_THAT(log.lines, ElementsAre("[ERROR][StaticDataJSONParser] Error occurred parsing JSON of [big.json]: "
                                       "Refused a data file of 16777217 bytes: more than the 16777216 one may have"));
}

TEST_F(StaticDataManagerTest, DamagedEncryptedFilesFailAndAddNothing)
{
    ByteArray text = ByteArray::fromString(R"({"secret": {"v": 1}})");
    const auto good = TindrelEncryption::encryptBytes(text, KEY, true, true).bytes();
    // The length must not exceed the size of the good file, as nothing checks it here.
    auto cut = [&](std::size_t length) { return std::vector<std::uint8_t>(good.begin(), good.begin() + length); };
    // 22 bytes are the 2-byte length and the 20 bytes it announces, so the start of the file is
    // intact and the bytes added next are taken as its body.
    auto garbage = cut(22);
    garbage.insert(garbage.end(), {0xFF, 0xEE, 0xDD, 0xCC});
    const std::string otherKey = "OtherKey0123456789ab";

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string key;
        bool compressed;
        std::string message;
    };
    // A single byte cannot hold the 2-byte length. Cut to 12 bytes, the file announces 20 from
    // position 2 and has 12 - 2 = 10. The next two have an intact start and fail when the body is
    // inflated. An empty message, as in the last case, means that just the error type is checked.
    const Case cases[] = {
        {"one byte", {0x00}, KEY, true, "End of data: 2 bytes wanted at position 0, 1 available."},
        {"length field beyond the file", cut(12), KEY, true, "End of data: 20 bytes wanted at position 2, 10 available."},
        {"truncated body", cut(good.size() - 4), KEY, true, TindrelEncryption::ERROR_INFLATE},
        {"DEFLATE garbage", garbage, KEY, true, TindrelEncryption::ERROR_INFLATE},
        {"compressed file, uncompressed setting", good, KEY, false, ""},
    };
    for (const auto& c : cases) {
        useKey(c.key, c.compressed);
        if (c.message.empty())
            EXPECT_THROW(addBytes(ByteArray(c.bytes)), DataError) << c.name;
        else
            EXPECT_THAT([&] { addBytes(ByteArray(c.bytes)); }, ThrowsMessage<DataError>(StrEq(c.message))) << c.name;
    }

    // A wrong key fails on the padding of the last block, or (rarely) yields garbage that does not parse.
    useKey(otherKey, true);
    EXPECT_THROW(addBytes(ByteArray(good)), DataError);
    // Taken after all the damaged files and the wrong key: not one of them created a bucket.
    EXPECT_EQ(store().getAll(plain), nullptr);
}

TEST_F(StaticDataManagerTest, DisposeStartsAnEmptyStore)
{
    add(R"({"a": {}})", {{"", plain}});
    StaticDataManager::dispose();
    // instance() makes a new store once the old one is disposed of, so the bucket is gone and not
    // merely empty.
    EXPECT_EQ(store().getAll(plain), nullptr);
}

TEST_F(StaticDataManagerTest, ParticleRecordsTakeTheirPathsFromAList)
{
    // One record is a list, the other an object, to show both ways the paths are read.
    add(R"({"fx": ["particles/a.pex", 3], "none": {"a": "b"}})", {{"", StaticDataClass::of<ParticleData>()}});
    // The list is taken as it stands: the number 3 is neither dropped nor turned into text.
    EXPECT_EQ(store().getStaticData<ParticleData>("fx")->assetPaths(), Value::list({"particles/a.pex", 3}));
    // An object gives an empty list rather than an error.
    EXPECT_EQ(store().getStaticData<ParticleData>("none")->assetPaths().size(), 0u);
}

TEST_F(StaticDataManagerTest, AStoreWithoutParserClassRefusesTheBytes)
{
    ByteArray bytes = ByteArray::fromString("{}");
    // The bytes are valid JSON, so the refusal comes from the empty parser class alone.
    EXPECT_THAT([&] { store().addStaticData(bytes, {}, {{"", plain}}); },
                ThrowsMessage<Error>(StrEq("Static data without a parser class is not supported.")));
}

TEST_F(StaticDataManagerTest, ANewStoreAfterDisposeStillDecryptsWithTheKeySetting)
{
    ByteArray text = ByteArray::fromString(R"({"secret": {"v": 1}})");
    const ByteArray encrypted = TindrelEncryption::encryptBytes(text, KEY, true, true);
    useKey(KEY, true);
    EXPECT_THAT(addBytes(encrypted), ElementsAre("secret"));
    // The new store is given no key by the test. It can decrypt the file because the key is in the
    // engine settings, which dispose() leaves alone.
    StaticDataManager::dispose();
    EXPECT_THAT(addBytes(encrypted), ElementsAre("secret"));
    // A single entry, since the first "secret" went with the old store.
    EXPECT_THAT(keysOf(plain), ElementsAre("secret"));

    // Without engine settings no file counts as encrypted.
    StaticDataManager::dispose();
    // Without settings there is no key to read, and that counts as no encryption: the bytes go to
    // the parser as they are, and the parser rejects them.
    tindrel::Engine::setProperties(nullptr);
    EXPECT_THAT([&] { addBytes(encrypted); }, ThrowsMessage<DataError>(StrEq("Could not parse JSON.")));
}
