/*
 * Reads files under a limit of 16 bytes and looks at both outcomes. A file that fits comes back
 * whole, zero bytes included; one that cannot be read throws Unreadable with a sentence giving its
 * path and the reason.
 */
#include "platform/runtime/LocalFile.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

#include "support/TempFolder.hpp"

using platform::runtime::LocalFile;
using platform::runtime::SizeLimit;
using testing::StrEq;
using testing::ThrowsMessage;
using testing_support::TempFolder;

namespace {
// The name is set into the messages, as in "more than the 16 a test file may have", so it carries
// its article.
constexpr SizeLimit TEST_FILE{"a test file", 16};
} // namespace

TEST(LocalFileTest, AFileUpToItsLimitIsReadWhole)
{
    const TempFolder folder;
    // The escapes are octal: \10 to \17 are the bytes 8 to 15. The length is passed because the
    // first byte is zero.
    const std::string sixteen("\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17", 16);
    TempFolder::write(folder / "full.bin", sixteen);
    TempFolder::write(folder / "empty.bin", "");
    EXPECT_EQ(LocalFile::read(folder / "full.bin", TEST_FILE), sixteen);
    EXPECT_EQ(LocalFile::read(folder / "empty.bin", TEST_FILE), "");
}

TEST(LocalFileTest, EachWayAFileCannotBeReadIsASentenceNamingIt)
{
    const TempFolder folder;
    // One byte over the limit is the smallest size that has to be refused.
    TempFolder::write(folder / "over.bin", std::string(17, 'x'));
    // Sparse, so it costs no disk; read whole it would take seconds and likely all memory.
    TempFolder::write(folder / "huge.bin", "");
    std::filesystem::resize_file(folder / "huge.bin", 1536ull * 1024 * 1024);
    std::filesystem::create_directories(folder / "folder.bin");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {folder / "missing.bin", "no such file"},
        {folder / "folder.bin", "it is a folder"},
        {folder / "over.bin", "it is 17 bytes, more than the 16 a test file may have"},
        {folder / "huge.bin", "it is 1610612736 bytes, more than the 16 a test file may have"},
        // A device has no size beforehand: it is read up to the limit and no further.
        {"/dev/zero", "it is more than the 16 bytes a test file may have"},
    };
    for (const auto& [path, reason] : cases)
        EXPECT_THAT([&] { LocalFile::read(path, TEST_FILE); },
                    ThrowsMessage<LocalFile::Unreadable>(StrEq("Cannot read " + path.string() + ": " + reason)));
}
