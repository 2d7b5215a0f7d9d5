/*
 * Builds small folder trees in a temporary folder and checks which content folder is found from
 * the folder of an executable. candidates gives the places in order, find returns the first one
 * that is a folder, and ContentNotFoundError lists them when none is.
 */
#include "app/ContentFolder.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TempFolder.hpp"

using app::ContentFolder;
using app::ContentNotFoundError;
using testing::StrEq;
using testing::ThrowsMessage;
using testing_support::TempFolder;
namespace fs = std::filesystem;

TEST(ContentFolderTest, AnInstalledGameFindsTheContentUnderItsOwnPrefix)
{
    TempFolder temp;
    const fs::path bin = temp / "prefix/bin";
    const fs::path installed = temp / "prefix/share/rivetfall/content";
    fs::create_directories(bin);
    fs::create_directories(installed);

    // The size is asserted first because the next line reads the second place.
    ASSERT_EQ(ContentFolder::candidates(bin).size(), 2u);
    EXPECT_EQ(ContentFolder::candidates(bin)[1], installed);
    EXPECT_EQ(ContentFolder::find(bin), installed);
}

TEST(ContentFolderTest, TheBuildTreesContentComesFirstAndAFileOfItsNameIsPassedOver)
{
    TempFolder temp;
    const fs::path bin = temp / "tree/a/b/bin";
    fs::create_directories(bin);
    const auto places = ContentFolder::candidates(bin);
    // The second place is a real folder and the first a plain file, so a check for mere existence
    // would pick the wrong one.
    fs::create_directories(places[1]);
    TempFolder::write(places[0], "not a folder");
    EXPECT_EQ(ContentFolder::find(bin), places[1]);

    // The file has to go first, since create_directories cannot make a folder over it. Now both
    // places are folders and the earlier wins.
    fs::remove(places[0]);
    fs::create_directories(places[0]);
    EXPECT_EQ(ContentFolder::find(bin), places[0]);
}

TEST(ContentFolderTest, WithoutAContentFolderTheErrorNamesEveryPlaceLookedAt)
{
    TempFolder temp;
    const fs::path bin = temp / "tree/a/b/bin";
    fs::create_directories(bin);
    const auto places = ContentFolder::candidates(bin);
    EXPECT_THAT(
        [&] { ContentFolder::find(bin); },
        ThrowsMessage<ContentNotFoundError>(StrEq("No content folder found; looked in [" + places[0].string() +
                                                  "] and [" + places[1].string() + "]. Name one with --content DIR")));
}

TEST(ContentFolderTest, TheExecutablesFolderIsTheOneOfTheRunningProgram)
{
    // The link is provided by Linux, so this check needs that system.
    EXPECT_EQ(ContentFolder::executableFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}
