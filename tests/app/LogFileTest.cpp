/*
 * Checks that lines logged through Debugger reach a LogFile while it exists and no longer do after
 * it is destroyed. The file is read back between the log calls, which shows that a line is written
 * at once and not held until the end. Paths that cannot be opened must fail in the constructor.
 */
#include "app/LogFile.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Error.hpp"
#include "support/TempFolder.hpp"
#include "tindrel/utils/Debugger.hpp"

using app::LogFile;
using platform::runtime::Error;
using testing::StrEq;
using testing::ThrowsMessage;
using testing_support::TempFolder;
using tindrel::utils::Debugger;

namespace {

class LogFileTest : public testing::Test {
protected:
    LogFileTest()
    {
        // Debugger's switches are static and outlive a test, so they are set here and do not
        // depend on what ran before.
        Debugger::enabled = true;
        Debugger::verbosity = Debugger::VERBOSITY_ALL;
        Debugger::specificCaller.reset();
    }
    ~LogFileTest() override
    {
        // Takes away any sink a test has left and turns logging off again for the tests that
        // follow.
        Debugger::setSink(nullptr);
        Debugger::enabled = false;
    }
    TempFolder folder;
};

} // namespace

TEST_F(LogFileTest, EachRunReplacesTheFileAndWritesEveryLineAtOnceUntilTheFileGoes)
{
    const auto path = folder / LogFile::FILE_NAME;
    TempFolder::write(path, "a line of the run before\n");
    {
        LogFile file(path, false);
        EXPECT_EQ(TempFolder::read(path), "") << "made anew";
        Debugger::log(Debugger::classCaller<LogFileTest>(), "Loading stage 1");
        EXPECT_EQ(TempFolder::read(path), "[INFO][LogFileTest] Loading stage 1\n") << "written before the next line";
        // The length is given because a plain literal would end at the zero byte. A Caller without
        // a class is logged as "null".
        Debugger::logError(Debugger::Caller{}, std::string("a\0b", 3));
    }
    // Gives the later line a sink of its own that drops it, so the file must stay as it was. The
    // 18 is the length of the last line with its zero byte: 14 up to the space, then 4.
    Debugger::setSink([](const std::string&) {});
    Debugger::log(Debugger::classCaller<LogFileTest>(), "after the file went");
    EXPECT_EQ(TempFolder::read(path), "[INFO][LogFileTest] Loading stage 1\n" + std::string("[ERROR][null] a\0b\n", 18));
}

TEST_F(LogFileTest, AFileThatCannotBeMadeIsRefusedByName)
{
    std::filesystem::create_directories(folder / "taken");
    EXPECT_THAT([&] { LogFile file(folder / "taken", false); },
                ThrowsMessage<Error>(StrEq("Could not write " + (folder / "taken").string() + ": it is a folder")));
    // The parent folder is not created on the way; the message then has no reason after the path.
    EXPECT_THAT([&] { LogFile file(folder / "missing/rivetfall.log", false); },
                ThrowsMessage<Error>(StrEq("Could not write " + (folder / "missing/rivetfall.log").string())));
}
