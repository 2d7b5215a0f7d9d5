#include "app/CommandLine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

using app::CommandLine;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(CommandLineTest, AScreenshotIsAskedForWithATickAndAFile)
{
    const CommandLine cl = CommandLine::parse({"--ticks", "60", "--screenshot-at", "30", "shots/frame.png", "--log"});
    ASSERT_EQ(cl.screenshots.size(), 1u);
    EXPECT_EQ(cl.screenshots[0].tick, 30);
    EXPECT_EQ(cl.screenshots[0].file, "shots/frame.png");
    EXPECT_TRUE(cl.log);
    EXPECT_TRUE(CommandLine::parse({}).screenshots.empty());
    const auto several = CommandLine::parse({"--screenshot-at", "5", "a.png", "--screenshot-at", "9", "b.png"});
    ASSERT_EQ(several.screenshots.size(), 2u);
    EXPECT_EQ(several.screenshots[1].tick, 9);
    EXPECT_EQ(several.screenshots[1].file, "b.png");

    EXPECT_THAT([] { CommandLine::parse({"--screenshot-at", "30"}); },
                ThrowsMessage<std::invalid_argument>(StrEq("--screenshot-at needs a value")));
    EXPECT_THAT([] { CommandLine::parse({"--screenshot-at", "soon", "a.png"}); },
                ThrowsMessage<std::invalid_argument>(StrEq("--screenshot-at needs a whole number, not \"soon\"")));
    EXPECT_THAT([] { CommandLine::parse({"--ticks", "-1"}); },
                ThrowsMessage<std::invalid_argument>(StrEq("--ticks needs a whole number, not \"-1\"")));
}

TEST(CommandLineTest, FlagsAndTheirErrors)
{
    const auto cl = CommandLine::parse({"--headless", "--fixed-step", "--ticks", "12", "--data-dir", "saves",
                                        "--settings", "s.json", "--log", "--content", "built"});
    EXPECT_TRUE(cl.headless);
    EXPECT_TRUE(cl.fixedStep);
    EXPECT_EQ(cl.ticks, 12);
    EXPECT_EQ(cl.dataDir, "saves");
    EXPECT_EQ(cl.settingsFile, "s.json");
    EXPECT_EQ(cl.contentDir, "built");
    EXPECT_EQ(CommandLine::parse({}).contentDir, "");
    EXPECT_TRUE(cl.log);
    EXPECT_FALSE(cl.logFile);
    EXPECT_FALSE(cl.mobile);
    const auto switches = CommandLine::parse({"--log-file", "--mobile"});
    EXPECT_TRUE(switches.logFile);
    EXPECT_TRUE(switches.mobile);
    EXPECT_FALSE(switches.log) << "the file does not turn standard error on";
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--ticks"}, {"--ticks", "-1"}, {"--ticks", "12x"}, {"--bogus"}, {"--data-dir"}, {"--content"}})
        EXPECT_THROW(CommandLine::parse(bad), std::invalid_argument) << bad[0];
}

TEST(CommandLineTest, VersionIsAskedForAloneAndNamedInTheUsage)
{
    EXPECT_TRUE(CommandLine::parse({"--version"}).version);
    EXPECT_FALSE(CommandLine::parse({"--headless"}).version);
    EXPECT_THAT(CommandLine::usage(), testing::HasSubstr("  --version      print the game's version and exit\n"));
}
