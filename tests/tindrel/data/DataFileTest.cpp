/*
 * Feeds files from a temporary folder to the data file reader and checks the records it files or
 * the error it throws. The fixture writes a file, passes its path on with the JSON parser class
 * and one attribute for layout records, and captures the log. Records land in the global static
 * data store, so that store is emptied after each test along with the folder. Failures are
 * compared by their full message, which carries the path.
 */
#include "tindrel/data/DataFile.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

#include "platform/runtime/Error.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/utils/LogCapture.hpp"

using platform::runtime::DataError;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::DataFile;
using tindrel::data::LayoutData;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataManager;
using tindrel::data::parser::StaticDataJSONParser;

namespace {

class DataFileTest : public testing::Test {
protected:
    // The store is shared by the whole process, so records left here would be visible to the next
    // test. remove_all accepts a folder that was never made.
    void TearDown() override
    {
        StaticDataManager::dispose();
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name, const std::string& content)
    {
        std::filesystem::create_directories(dir);
        const auto path = (dir / name).string();
        // Binary mode writes the bytes unchanged, which the byte positions in the log depend on.
        // The stream is a temporary: it is closed at the end of this statement, before the path is
        // handed out.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // The empty attribute name takes the members of the root object themselves as records.
    std::vector<std::string> addLayouts(const std::string& path)
    {
        return DataFile::add(path, StaticDataJSONParser::parserClass(), {{"", StaticDataClass::of<LayoutData>()}});
    }

    // One folder per test: CTest runs the tests of this suite side by side.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("rivetfall-datafile-" +
                                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    tindrel::testing::LogCapture log; // the parser logs where a bad file goes wrong
};

} // namespace

TEST_F(DataFileTest, EachWayAFileCanBeWrongIsNamedWithTheFile)
{
    std::filesystem::create_directories(dir / "folder");
    // Sparse: 1.5 GB on no disk, refused by its size before any of it is read.
    const std::string huge = file("huge.json", "");
    std::filesystem::resize_file(huge, 1536ull * 1024 * 1024);
    // The size is 1536 * 1024 * 1024 = 1610612736 bytes, against a limit of 16 * 1024 * 1024 =
    // 16777216. The files are written while this table is built, so they exist before the loop;
    // "missing.json" gets a path only.
    const std::pair<std::string, std::string> cases[] = {
        {huge, " cannot be read: it is 1610612736 bytes, more than the 16777216 a data file may have"},
        {(dir / "folder").string(), " cannot be read: it is a folder"},
        {(dir / "missing.json").string(), " cannot be read: no such file"},
        {file("empty.json", ""), " is empty"},
        {file("one.json", "{"), " is not valid: Could not parse JSON."},
        {file("junk.json", "\x01\x02\x03"), " is not valid: Could not parse JSON."},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { addLayouts(c.first); }, ThrowsMessage<DataError>(StrEq("The data file [" + c.first + "]" + c.second)));
}

TEST_F(DataFileTest, AFileThatDoesNotParseIsLoggedByPathAndPlaceWithoutItsText)
{
    const auto path = file("bad.json", R"({"menu": {"layout": secret}})");
    EXPECT_THROW(addLayouts(path), DataError);
    // The bare word starts after 20 characters, hence column 21 counted from one and byte 20
    // counted from zero. The word itself must not appear in the line.
    EXPECT_THAT(log.lines, ElementsAre("[ERROR][StaticDataJSONParser] Error occurred parsing JSON of [" + path +
                                       "] at line 1, column 21 (byte 20): syntax error while parsing value - invalid "
                                       "literal"));
}

TEST_F(DataFileTest, AGoodFileFilesItsRecords)
{
    const auto path = file("layouts.json", R"({"menu": {"layout": {"id": "menu"}}, "hud": {"layout": {"id": "hud"}}})");
    // The names come back in file order; sorted, "hud" would be first.
    EXPECT_THAT(addLayouts(path), ElementsAre("menu", "hud"));
    EXPECT_TRUE(StaticDataManager::instance().hasStaticData(StaticDataClass::of<LayoutData>(), "hud"));
}
