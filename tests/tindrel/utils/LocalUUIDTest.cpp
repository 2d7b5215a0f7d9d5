/*
 * Checks an install id that is created once, stored in a file as a two-byte length followed by
 * JSON, and remembered in a static cache. savedUuid only looks for an existing id, while uuid also
 * creates and writes one when none is usable. Each test works in a folder of its own, and
 * clearCache stands before each step that has to look at the disk again, as a new start of the
 * program would.
 */
#include "tindrel/utils/LocalUUID.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/runtime/Error.hpp"

using tindrel::utils::LocalUUID;

namespace {

class LocalUUIDTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The test name and process id keep folders apart when tests run in parallel processes.
        dir = std::filesystem::temp_directory_path() /
              ("localuuid-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The cache is static: an id left by an earlier test would be returned without a look at
        // the new folder.
        LocalUUID::clearCache();
    }
    void TearDown() override
    {
        LocalUUID::clearCache();
        std::filesystem::remove_all(dir);
    }
    std::string file() const { return (dir / "install.dat").string(); }
    std::string readBytes() const
    {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeBytes(const std::string& bytes) const
    {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::filesystem::path dir;
};

TEST_F(LocalUUIDTest, AFirstStartWritesABigEndianLengthAndTheIdAsCompactJson)
{
    EXPECT_FALSE(LocalUUID::savedUuid(dir.string()));
    LocalUUID::clearCache();
    const std::string id = LocalUUID::uuid(dir.string());
    // This is the form of a random, version 4 UUID in lower case: the third group starts with 4
    // and the fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;

    const std::string bytes = readBytes();
    const std::string json = "{\"id\":\"" + id + "\"}";
    // The JSON has 7 + 36 + 2 = 45 characters, so the length bytes are 0 and 45 and the file has
    // 47 bytes.
    ASSERT_EQ(bytes.size(), 2 + json.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), json.size());
    EXPECT_EQ(bytes.substr(2), json);
}

TEST_F(LocalUUIDTest, ASecondStartReadsTheSameIdAndLeavesTheFileByteIdentical)
{
    const std::string id = LocalUUID::uuid(dir.string());
    const std::string before = readBytes();
    // The time stamp reveals a rewrite with the same bytes, which comparing the contents would
    // miss.
    const auto stamp = std::filesystem::last_write_time(file());

    LocalUUID::clearCache();
    EXPECT_EQ(LocalUUID::uuid(dir.string()), id);
    EXPECT_EQ(readBytes(), before);
    EXPECT_EQ(std::filesystem::last_write_time(file()), stamp);
}

TEST_F(LocalUUIDTest, ADamagedOrTruncatedFileGivesANewIdWrittenInItsPlace)
{
    const std::string good = LocalUUID::encode("0f8e4a3c-1111-4222-8333-444455556666");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Most cases break one thing and keep the rest valid. "cut short" still announces 45 bytes but
    // has 42, and {"id":7} has its correct length of 8. In "no id", offset 4 lies past the two
    // length bytes, the brace and the quote, so the replacement renames the key.
    const Case cases[] = {
        {"empty", ""},
        {"one byte", std::string(1, '\0')},
        {"cut short", good.substr(0, good.size() - 3)},
        {"not JSON", std::string("\0\x05hello", 7)},
        {"no id", LocalUUID::encode("x").replace(4, 2, "ix")},
        {"id not text", std::string("\0\x08{\"id\":7}", 10)},
        {"a list", std::string("\0\x02[]", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(c.bytes);
        LocalUUID::clearCache();
        EXPECT_FALSE(LocalUUID::savedUuid(dir.string()));
        LocalUUID::clearCache();
        const std::string id = LocalUUID::uuid(dir.string());
        EXPECT_EQ(readBytes(), LocalUUID::encode(id));
        // Clearing once more proves that the new id comes from the file and not from the cache.
        LocalUUID::clearCache();
        EXPECT_EQ(LocalUUID::savedUuid(dir.string()), id);
    }
}

TEST_F(LocalUUIDTest, AFileLargerThanTheFormatAllowsGivesNoIdAndIsReplaced)
{
    // A good record at the start of a sparse 1.5 GB file: refused by its size, never read.
    writeBytes(LocalUUID::encode("0f8e4a3c-1111-4222-8333-444455556666"));
    std::filesystem::resize_file(file(), 1536ull * 1024 * 1024);
    EXPECT_FALSE(LocalUUID::savedUuid(dir.string()));
    LocalUUID::clearCache();
    const std::string id = LocalUUID::uuid(dir.string());
    EXPECT_NE(id, "0f8e4a3c-1111-4222-8333-444455556666");
    EXPECT_EQ(readBytes(), LocalUUID::encode(id));
}

TEST_F(LocalUUIDTest, AFolderInPlaceOfTheFileGivesNoIdAndCannotBeReplaced)
{
    // A folder takes the file's name, so the path exists but can be neither read nor overwritten.
    std::filesystem::create_directories(file());
    EXPECT_FALSE(LocalUUID::savedUuid(dir.string()));
    LocalUUID::clearCache();
    EXPECT_THAT([&] { LocalUUID::uuid(dir.string()); },
                testing::ThrowsMessage<platform::runtime::Error>(
                    testing::StrEq("Could not write " + file() + ": it is a folder")));
}

TEST_F(LocalUUIDTest, TheIdIsKeptForTheRunOnceRead)
{
    const std::string id = LocalUUID::uuid(dir.string());
    std::filesystem::remove(file());
    // The file is gone and the cache was not cleared, so the id can come only from memory.
    EXPECT_EQ(LocalUUID::savedUuid(dir.string()), id);
}

} // namespace
