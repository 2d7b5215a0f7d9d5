// The command lines of every program of the game, side by side: each option the parser knows is
// in the help of its command, and help, version and an unknown flag end each program the same way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ArtToolCommandLine.hpp"
#include "FontBakerCommandLine.hpp"
#include "IntroVideoCommandLine.hpp"
#include "ParticleWriterCommandLine.hpp"
#include "PuppetWriterCommandLine.hpp"
#include "SoundToolCommandLine.hpp"
#include "ToolCommandLine.hpp"
#include "app/CommandLine.hpp"
#include "app/ProgramCommandLine.hpp"
#include "app/Version.hpp"

namespace {

using app::ProgramCommandLine;
using testing::HasSubstr;

/// A program's parser, built over its own flags record for the length of one visit.
struct Program {
    const char* name;
    std::function<void(const std::function<void(ProgramCommandLine&)>&)> visit;
};

template <typename Flags>
Program program(const char* name)
{
    return {name, [](const std::function<void(ProgramCommandLine&)>& f) {
                Flags flags;
                ProgramCommandLine cl = Flags::parser(flags);
                f(cl);
            }};
}

const std::vector<Program>& programs()
{
    static const std::vector<Program> all{
        program<app::CommandLine>("rivetfall"),
        program<ToolCommandLine>("rivetfall-tool"),
        program<arttool::ArtToolCommandLine>("art-tool"),
        program<tools::FontBakerCommandLine>("font-baker"),
        program<introvideo::IntroVideoCommandLine>("intro-video"),
        program<particlewriter::ParticleWriterCommandLine>("particle-writer"),
        program<puppetwriter::PuppetWriterCommandLine>("puppet-writer"),
        program<soundtool::SoundToolCommandLine>("sound-tool"),
    };
    return all;
}

struct Ending {
    int status;
    std::string out;
    std::string err;
};

Ending run(ProgramCommandLine& cl, const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = cl.run(
        args, [] { return 99; }, out, err);
    return {status, out.str(), err.str()};
}

/// The words that call `command` from the program's name on: "rivetfall-tool layout dump".
std::vector<std::string> pathOf(const CLI::App* command)
{
    std::vector<std::string> path;
    for (const CLI::App* c = command; c->get_parent(); c = c->get_parent())
        path.insert(path.begin(), c->get_name());
    return path;
}

} // namespace

TEST(CommandLinesTest, EveryOptionOfEveryCommandIsListedInTheHelpOfItsCommand)
{
    for (const Program& p : programs())
        p.visit([&p](ProgramCommandLine& cl) {
            for (const CLI::App* command : ProgramCommandLine::commandsOf(cl.app())) {
                const std::string help = command->help();
                const std::string where = p.name + std::string(" ") + command->get_name();
                for (const CLI::Option* option : command->get_options()) {
                    const std::string name =
                        option->get_positional() ? option->get_name(true, false) : option->get_name(false, true);
                    EXPECT_THAT(help, HasSubstr("\n  " + name + " ")) << where;
                    EXPECT_FALSE(option->get_description().empty()) << where << " " << name;
                }
                for (const CLI::App* sub : command->get_subcommands({})) {
                    EXPECT_THAT(help, HasSubstr("\n  " + sub->get_name() + " ")) << where;
                    EXPECT_FALSE(sub->get_description().empty()) << where << " " << sub->get_name();
                }
            }
        });
}

TEST(CommandLinesTest, HelpAndVersionEndWithStatusZeroAndAnUnknownFlagWithTwo)
{
    for (const Program& p : programs())
        p.visit([&p](ProgramCommandLine& cl) {
            const std::string name = p.name;
            const Ending help = run(cl, {"--help"});
            EXPECT_EQ(help.status, 0) << name;
            EXPECT_THAT(help.out, HasSubstr("\nUsage: " + name + " ")) << name;
            EXPECT_EQ(help.err, "") << name;

            const Ending version = run(cl, {"--version"});
            EXPECT_EQ(version.status, 0) << name;
            EXPECT_EQ(version.out, name + " " + app::VERSION + "\n");

            const Ending unknown = run(cl, {"--bogus"});
            EXPECT_EQ(unknown.status, 2) << name;
            EXPECT_EQ(unknown.out, "") << name;
            EXPECT_EQ(unknown.err,
                      name + ": The following argument was not expected: --bogus\nRun with --help for more information.\n");
        });
}

TEST(CommandLinesTest, EachSubcommandHasItsOwnHelpAndNamesItsCommandInItsErrors)
{
    programs()[1].visit([](ProgramCommandLine& cl) {
        for (const CLI::App* command : ProgramCommandLine::commandsOf(cl.app())) {
            if (!command->get_parent())
                continue;
            std::vector<std::string> args = pathOf(command);
            const std::string path = "rivetfall-tool " + CLI::detail::join(args, " ");
            args.push_back("--help");
            const Ending help = run(cl, args);
            EXPECT_EQ(help.status, 0) << path;
            EXPECT_THAT(help.out, HasSubstr("\nUsage: " + path + " [FLAGS]")) << path;

            args.back() = "--bogus";
            const Ending unknown = run(cl, args);
            EXPECT_EQ(unknown.status, 2) << path;
            EXPECT_EQ(unknown.err, "rivetfall-tool " + pathOf(command).front() +
                                       ": The following argument was not expected: --bogus\n"
                                       "Run with --help for more information.\n");
        }
    });
}

TEST(CommandLinesTest, BadValuesAreRefusedAsBadUsageNamingTheFlag)
{
    struct Case {
        std::size_t program;
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases{
        {0, {"--ticks", "12abc"}, "rivetfall: --ticks needs a whole number, not \"12abc\""},
        {0, {"--data-dir"}, "rivetfall: --data-dir: 1 required DIR missing"},
        {1, {"board", "--seed", "12abc"},
         "rivetfall-tool board: --seed needs a whole number from 0 to 18446744073709551615, not \"12abc\""},
        {1, {"board", "--seed", "1", "--bombs", "2147483648"},
         "rivetfall-tool board: --bombs needs a whole number from 0 to 2147483647, not \"2147483648\""},
        {1, {"data", "check", "content", "--level", "1000001"},
         "rivetfall-tool data: --level needs a whole number from 0 to 1000000, not \"1000001\""},
        {1, {"data", "check", "content", "--draws", "5"}, "rivetfall-tool data: --draws: At least 2 required but received 1"},
        {1, {"layout", "dump", "f.json", "name", "--texture", "64"},
         "rivetfall-tool layout: --texture needs a size WIDTHxHEIGHT, each side above 0 and at most 16384, not \"64\""},
        {1, {"datafile", "encrypt", "in.json", "out.dat"}, "rivetfall-tool datafile: --key-file is required"},
        {1, {"datafile", "shred", "in.json", "out.dat"},
         "rivetfall-tool datafile: The following arguments were not expected: out.dat in.json shred"},
        {1, {"layout"}, "rivetfall-tool layout: A command is required"},
        {3, {"--ttf", "f.ttf", "--face", "F", "--sizes", "16,0", "--stem", "f", "--out", "o"},
         "font-baker: --sizes needs pixel sizes from 1 to 512 separated by commas, not \"16,0\""},
        {3, {"--ttf", "f.ttf", "--face", "F", "--sizes", "16,", "--stem", "f", "--out", "o"},
         "font-baker: --sizes needs pixel sizes from 1 to 512 separated by commas, not \"16,\""},
        {6, {"robot.json"}, "puppet-writer: OUTDIR is required"},
        {7, {"--out", "o"}, "sound-tool: --source is required"},
    };
    for (const Case& c : cases)
        programs()[c.program].visit([&c](ProgramCommandLine& cl) {
            const Ending ending = run(cl, c.args);
            EXPECT_EQ(ending.status, 2) << c.error;
            EXPECT_EQ(ending.err, c.error + "\nRun with --help for more information.\n");
        });
}
