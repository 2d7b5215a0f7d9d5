/*
 * Hands argument lists to CommandLine::parse and checks the fields that come back, their values
 * without flags, and what is refused. Bad input has to end in std::invalid_argument, in several
 * cases with the exact message, because the wording names the flag and the value. Help and version
 * leave parse through the parser library's own exceptions. The usage text is matched in pieces, so
 * other flags can be added without breaking these tests.
 */
#include "app/CommandLine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

using app::CommandLine;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

// The flag takes two values and may be repeated; the requests keep the order in which they were
// given.
TEST(CommandLineTest, AScreenshotIsAskedForWithATickAndAFile)
{
    const CommandLine cl = CommandLine::parse({"--ticks", "60", "--screenshot-at", "30", "shots/frame.png", "--log"});
    // Asserted, not just expected, because the next lines index into the vector.
    ASSERT_EQ(cl.screenshots.size(), 1u);
    EXPECT_EQ(cl.screenshots[0].tick, 30);
    EXPECT_EQ(cl.screenshots[0].file, "shots/frame.png");
    EXPECT_TRUE(cl.log);
    EXPECT_TRUE(CommandLine::parse({}).screenshots.empty());
    const auto several = CommandLine::parse({"--screenshot-at", "5", "a.png", "--screenshot-at", "9", "b.png"});
    ASSERT_EQ(several.screenshots.size(), 2u);
    EXPECT_EQ(several.screenshots[1].tick, 9);
    EXPECT_EQ(several.screenshots[1].file, "b.png");

    // A missing value is reported in the parser's words, with the count it wanted and the count it
    // got.
    EXPECT_THAT([] { CommandLine::parse({"--screenshot-at", "30"}); },
                ThrowsMessage<std::invalid_argument>(StrEq("--screenshot-at: At least 2 required but received 1")));
    // A flag after the tick is no file name.
    EXPECT_THAT([] { CommandLine::parse({"--screenshot-at", "30", "--log"}); },
                ThrowsMessage<std::invalid_argument>(StrEq("--screenshot-at: At least 2 required but received 1")));
    // A value of the wrong form gets another message, which quotes the text that was given.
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
    // Without its flag the content folder is an empty string, unlike the optional fields below,
    // which stay unset.
    EXPECT_EQ(CommandLine::parse({}).contentDir, "");
    EXPECT_TRUE(cl.log);
    // --log alone does not turn the file on, and the reverse is checked further down: the two
    // switches are independent.
    EXPECT_FALSE(cl.logFile);
    EXPECT_FALSE(cl.mobile);
    const auto switches = CommandLine::parse({"--log-file", "--mobile"});
    EXPECT_TRUE(switches.logFile);
    EXPECT_TRUE(switches.mobile);
    EXPECT_FALSE(switches.log) << "the file does not turn standard error on";
    EXPECT_EQ(CommandLine::parse({}).drawEvery, 1);
    EXPECT_EQ(CommandLine::parse({"--draw-every", "30"}).drawEvery, 30);
    // Zero is accepted and comes out as 1, while a value that is no number is refused in the list
    // below.
    EXPECT_EQ(CommandLine::parse({"--draw-every", "0"}).drawEvery, 1) << "every frame, as without the flag";
    // Covers a missing value, a sign in front, letters after the digits, a number too large for 64
    // bits, an unknown flag and a stray word. A number has to be digits from start to end, so
    // "12x" is not read as 12.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--ticks"}, {"--ticks", "-1"}, {"--ticks", "12x"}, {"--ticks", "+3"}, {"--ticks", "99999999999999999999"},
             {"--bogus"}, {"--data-dir"}, {"--content"}, {"--screen-demo"}, {"--draw-every", "x"}, {"stray"}})
        EXPECT_THROW(CommandLine::parse(bad), std::invalid_argument) << bad[0];
}

// The screen demo takes a layout name and stays unset without the flag, so a caller can tell "not
// asked for" from a name.
TEST(CommandLineTest, TheMobileAndLogFileFlagsAndTheScreenDemoAreRead)
{
    const auto cl = CommandLine::parse({"--mobile", "--log-file", "--screen-demo", "homeScreen"});
    EXPECT_TRUE(cl.mobile);
    EXPECT_TRUE(cl.logFile);
    EXPECT_EQ(cl.screenDemo, "homeScreen");
    const auto none = CommandLine::parse({});
    EXPECT_FALSE(none.mobile);
    EXPECT_FALSE(none.logFile);
    EXPECT_FALSE(none.screenDemo);
}

TEST(CommandLineTest, TheTutorialCanBeKeptOffAndTheUsageNamesTheFlag)
{
    EXPECT_TRUE(CommandLine::parse({"--no-tutorial"}).noTutorial);
    EXPECT_FALSE(CommandLine::parse({}).noTutorial);
    // The usage is checked along with the flag so that a flag cannot be read but left out of the
    // help.
    EXPECT_THAT(CommandLine::usage(), HasSubstr("--no-tutorial"));
}

TEST(CommandLineTest, TheFrameStatisticsFileIsReadAndTheUsageNamesIt)
{
    EXPECT_EQ(CommandLine::parse({"--frame-stats", "frames.txt"}).frameStats, "frames.txt");
    EXPECT_FALSE(CommandLine::parse({}).frameStats);
    EXPECT_THROW(CommandLine::parse({"--frame-stats"}), std::invalid_argument);
    // The line feed and the two spaces tie the match to the start of a usage line; a mention
    // inside another flag's description would not pass.
    EXPECT_THAT(CommandLine::usage(), HasSubstr("\n  --frame-stats FILE "));
}

// Neither exception is a std::invalid_argument, so a caller that handles only bad input would let
// them through and has to catch them separately.
TEST(CommandLineTest, HelpAndVersionAreTheParsersAndTheUsageNamesThem)
{
    EXPECT_THROW(CommandLine::parse({"--version"}), CLI::CallForVersion);
    // Help is honoured after another flag too, not just as the first argument.
    EXPECT_THROW(CommandLine::parse({"--headless", "--help"}), CLI::CallForHelp);
    // The run of spaces is part of the match, so this also fixes the column in which the
    // descriptions start.
    EXPECT_THAT(CommandLine::usage(), HasSubstr("\n  --version                       Print the version and exit\n"));
    EXPECT_THAT(CommandLine::usage(), HasSubstr("\n  --screen-demo LAYOUT   "));
}

TEST(CommandLineTest, TheMissionAndTheSeedOfTheBattlesAreReadAndTheUsageNamesThem)
{
    const auto cl = CommandLine::parse({"--mission", "world_01_0_1", "--seed", "42"});
    EXPECT_EQ(cl.mission, "world_01_0_1");
    EXPECT_EQ(cl.seed, std::optional<std::uint64_t>(42));
    const auto none = CommandLine::parse({});
    EXPECT_FALSE(none.mission);
    EXPECT_FALSE(none.seed);
    // Zero is a seed like others and must differ from no seed at all, which is why the field is
    // compared as an optional.
    EXPECT_EQ(CommandLine::parse({"--seed", "0"}).seed, std::optional<std::uint64_t>(0));
    // The size in the failure message tells the lone --seed (1) from --seed with a bad value (2).
    for (const auto& bad :
         std::vector<std::vector<std::string>>{{"--mission"}, {"--seed"}, {"--seed", "-1"}, {"--seed", "x"}})
        EXPECT_THROW(CommandLine::parse(bad), std::invalid_argument) << bad[0] << " " << bad.size();
    // A fraction is refused as a whole and not cut down to 4.
    EXPECT_THAT(
        [] {
            CommandLine::parse({"--seed", "4.5"});
        },
        ThrowsMessage<std::invalid_argument>(StrEq("--seed needs a whole number, not \"4.5\"")));
    const std::string usage = CommandLine::usage();
    // The heading runs straight into --mission, so that flag has to be the first of the Battle
    // group.
    EXPECT_THAT(usage, HasSubstr("\nBattle:\n  --mission KEY "));
    EXPECT_THAT(usage, HasSubstr("\n  --seed N "));
    EXPECT_THAT(usage, HasSubstr("MISSION_RESULT"));
}

TEST(CommandLineTest, TheTestFlagsOfTheClockTheLosingBotAndTheMonkeyAreRead)
{
    const auto cl = CommandLine::parse(
        {"--clock", "1700000000000", "--bot", "--bot-loses", "--monkey", "7", "--monkey-minutes", "3", "--mission-times",
         "100"});
    // The value needs more than 32 bits, so this would also catch a clock stored in a narrower
    // type.
    EXPECT_EQ(cl.clock, std::optional<std::int64_t>(1700000000000));
    EXPECT_TRUE(cl.bot);
    EXPECT_TRUE(cl.botLoses);
    EXPECT_EQ(cl.monkey, std::optional<std::uint64_t>(7));
    EXPECT_EQ(cl.monkeyMinutes, 3);
    EXPECT_EQ(cl.missionTimes, 100);
    const auto none = CommandLine::parse({});
    EXPECT_FALSE(none.clock);
    EXPECT_FALSE(none.botLoses);
    EXPECT_FALSE(none.monkey);
    // The last two fields have working values without their flags, 20 minutes and one time, where
    // the others are unset or false.
    EXPECT_EQ(none.monkeyMinutes, 20);
    EXPECT_EQ(none.missionTimes, 1);
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--clock"}, {"--clock", "-5"}, {"--clock", "soon"}, {"--monkey"}, {"--monkey", "x"}, {"--monkey-minutes", "-1"},
             {"--mission-times", "many"}})
        EXPECT_THROW(CommandLine::parse(bad), std::invalid_argument) << bad[0];
    const std::string usage = CommandLine::usage();
    EXPECT_THAT(usage, HasSubstr("\n  --clock MS "));
    EXPECT_THAT(usage, HasSubstr("\n  --monkey N "));
    EXPECT_THAT(usage, HasSubstr("\n  --bot-loses "));
}
