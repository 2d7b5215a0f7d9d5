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
    // The name that help, version and error texts are expected to show.
    const char* name;
    // Calls the given function with a newly built parser. The parser and its flags are destroyed
    // when the visit ends, so the function must not keep a reference to either.
    std::function<void(const std::function<void(ProgramCommandLine&)>&)> visit;
};

// Makes the entry for one program; Flags needs a default constructor and a static parser function
// that takes the record. Nothing is parsed or built here: the lambda does that anew on each visit,
// so visits cannot see each other's flags.
template <typename Flags>
Program program(const char* name)
{
    return {name, [](const std::function<void(ProgramCommandLine&)>& f) {
                // Declared before the parser because the parser fills it in, so it has to outlive
                // the parser.
                Flags flags;
                ProgramCommandLine cl = Flags::parser(flags);
                f(cl);
            }};
}

// The list is built on first use and kept for the rest of the run. Its order matters: tests below
// pick programs by index, such as 1 for rivetfall-tool, 3 for font-baker, 6 for puppet-writer and
// 7 for sound-tool. An entry put in the middle would shift those numbers.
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

// What one run leaves behind: its exit status and the text it wrote to each stream.
struct Ending {
    int status;
    std::string out;
    std::string err;
};

// Runs the parser with string streams in place of the console. The action given to it returns 99,
// a status that the help, version and usage endings here do not use, so 99 tells a test that the
// arguments were accepted and the program's own work would have started.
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
    // Walks up from the command and puts each name in front, so the outermost command comes first.
    // The loop stops at the program itself, which has no parent and is left out: "dump" below
    // "layout" gives {"layout", "dump"}, and the program gives an empty list.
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
                    // A positional is listed under its plain name and a flag under all its
                    // spellings joined by commas, which are the forms that CLI11's help prints.
                    const std::string name =
                        option->get_positional() ? option->get_name(true, false) : option->get_name(false, true);
                    // The line break and indent before the name and the space after it tie the
                    // match to an entry of its own. Without them "--seed" would be satisfied by
                    // "--seeds" or by a mention in another description.
                    EXPECT_THAT(help, HasSubstr("\n  " + name + " ")) << where;
                    EXPECT_FALSE(option->get_description().empty()) << where << " " << name;
                }
                // The empty filter asks CLI11 for all defined subcommands; a call without an
                // argument would give only those found by the last parse, and here nothing has
                // been parsed.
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
            // One parser serves all three runs of a visit, so the outcome of one run must not
            // carry over into the next.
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
    // Index 1 is rivetfall-tool, the program whose commands are walked here.
    programs()[1].visit([](ProgramCommandLine& cl) {
        for (const CLI::App* command : ProgramCommandLine::commandsOf(cl.app())) {
            // The program itself is in the list too, but it has no parent; its own help and errors
            // are covered by the test above.
            if (!command->get_parent())
                continue;
            std::vector<std::string> args = pathOf(command);
            const std::string path = "rivetfall-tool " + CLI::detail::join(args, " ");
            args.push_back("--help");
            const Ending help = run(cl, args);
            EXPECT_EQ(help.status, 0) << path;
            EXPECT_THAT(help.out, HasSubstr("\nUsage: " + path + " [FLAGS]")) << path;

            // Only the last word changes, from --help to --bogus, so the path to the command stays
            // the same.
            args.back() = "--bogus";
            const Ending unknown = run(cl, args);
            EXPECT_EQ(unknown.status, 2) << path;
            // Errors name the first command below the program and not the full path: for "layout
            // dump" the text starts with "rivetfall-tool layout", while the help above shows both
            // words.
            EXPECT_EQ(unknown.err, "rivetfall-tool " + pathOf(command).front() +
                                       ": The following argument was not expected: --bogus\n"
                                       "Run with --help for more information.\n");
        }
    });
}

TEST(CommandLinesTest, BadValuesAreRefusedAsBadUsageNamingTheFlag)
{
    struct Case {
        // An index into programs(), so these numbers depend on the order of that list.
        std::size_t program;
        std::vector<std::string> args;
        std::string error;
    };
    // Several cases sit one step past a limit: 2147483648 for --bombs, 1000001 for --level, 17 for
    // --outline, and 0 where --seeds starts at 1. "16," is refused because nothing follows the
    // comma, and "-1" has to be read as the value of --outline, not as another flag. An unknown
    // word such as "shred" is reported together with the arguments after it, in the order the
    // parser hands them over, which is last to first.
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
        {3, {"--ttf", "f.ttf", "--face", "F", "--sizes", "16", "--stem", "f", "--out", "o", "--outline", "-1"},
         "font-baker: --outline needs a whole number of pixels from 0 to 16, not \"-1\""},
        {3, {"--ttf", "f.ttf", "--face", "F", "--sizes", "16", "--stem", "f", "--out", "o", "--outline", "17"},
         "font-baker: --outline needs a whole number of pixels from 0 to 16, not \"17\""},
        {1, {"balance", "--content", "c", "--seeds", "0"},
         "rivetfall-tool balance: --seeds needs a whole number from 1 to 2147483647, not \"0\""},
        {1, {"balance", "--content", "c", "--seeds", "2.5"},
         "rivetfall-tool balance: --seeds needs a whole number from 1 to 2147483647, not \"2.5\""},
        {1, {"balance", "--seeds", "2"}, "rivetfall-tool balance: --content is required"},
        {1, {"fight", "--content", "c", "--mission", "m", "--seed", "1", "--settings"},
         "rivetfall-tool fight: --settings: 1 required FILE missing"},
        {6, {"robot.json"}, "puppet-writer: OUTDIR is required"},
        {7, {"--out", "o"}, "sound-tool: --source is required"},
    };
    for (const Case& c : cases)
        programs()[c.program].visit([&c](ProgramCommandLine& cl) {
            const Ending ending = run(cl, c.args);
            EXPECT_EQ(ending.status, 2) << c.error;
            // The whole error text is compared, so a second message or a missing hint about --help
            // fails the case too.
            EXPECT_EQ(ending.err, c.error + "\nRun with --help for more information.\n");
        });
}

TEST(CommandLinesTest, TheToolsContentCommandsTakeASettingsFileAndBalanceItsSeedsAndMission)
{
    // Parses one command line and returns the filled record, which stays usable after the parser
    // is gone. The status 99 confirms that the arguments were accepted; otherwise the checks on
    // the record would only see defaults or half-filled values.
    const auto parse = [](const std::vector<std::string>& args) {
        ToolCommandLine flags;
        ProgramCommandLine cl = ToolCommandLine::parser(flags);
        EXPECT_EQ(run(cl, args).status, 99) << CLI::detail::join(args, " ");
        return flags;
    };
    const std::vector<std::string> settings{"--settings", "s.json"};
    // Appends the settings flag behind everything else, so each use also shows that the flag is
    // understood after positional arguments. The list is taken by value, so the caller's words are
    // not changed.
    const auto with = [&settings](std::vector<std::string> args) {
        args.insert(args.end(), settings.begin(), settings.end());
        return args;
    };
    EXPECT_EQ(parse(with({"fight", "--content", "c", "--mission", "m", "--seed", "1"})).fight.settingsFile, "s.json");
    EXPECT_EQ(parse(with({"data", "check", "c"})).data.settingsFile, "s.json");
    EXPECT_EQ(parse(with({"mission", "simulate", "c", "m", "--seed", "1", "--result", "won"})).mission.settingsFile,
              "s.json");
    EXPECT_EQ(parse(with({"content", "check", "c"})).content.settingsFile, "s.json");
    EXPECT_EQ(parse(with({"balance", "--content", "c"})).balance.settingsFile, "s.json");
    // After the files, the flag is no file to load.
    const auto assets = parse(with({"assets", "load", "c", "a.json", "b.png"})).assets;
    EXPECT_EQ(assets.settingsFile, "s.json");
    EXPECT_EQ(assets.files, (std::vector<std::string>{"a.json", "b.png"}));
    // Without the flag the field stays empty, so a command can tell "not given" from a file name.
    EXPECT_FALSE(parse({"data", "check", "c"}).data.settingsFile);

    // Only the required flag is given, so the other fields show their defaults: 50 seeds and no
    // mission.
    const auto defaults = parse({"balance", "--content", "c"});
    EXPECT_EQ(defaults.command, ToolCommandLine::Command::Balance);
    EXPECT_EQ(defaults.balance.dir, "c");
    EXPECT_EQ(defaults.balance.seeds, 50);
    EXPECT_FALSE(defaults.balance.mission);
    const auto one = parse({"balance", "--mission", "world_01_0_1", "--content", "c", "--seeds", "3"}).balance;
    EXPECT_EQ(one.seeds, 3);
    EXPECT_EQ(one.mission, "world_01_0_1");
}

TEST(CommandLinesTest, RepeatedSourceAndTextsFlagsEachAddOneFile)
{
    soundtool::SoundToolCommandLine sound;
    ProgramCommandLine soundLine = soundtool::SoundToolCommandLine::parser(sound);
    // The two --source flags stand on either side of --out, and both files are kept in the order
    // given.
    EXPECT_EQ(run(soundLine, {"--source", "effects.json", "--out", "o", "--source", "music.json"}).status, 99);
    EXPECT_EQ(sound.sources, (std::vector<std::string>{"effects.json", "music.json"}));

    tools::FontBakerCommandLine font;
    ProgramCommandLine fontLine = tools::FontBakerCommandLine::parser(font);
    EXPECT_EQ(run(fontLine, {"--ttf", "f.ttf", "--face", "F {size}", "--sizes", "16,32", "--texts", "a.json",
                             "--stem", "f", "--texts", "b.json", "--out", "o", "--outline", "2"})
                  .status,
              99);
    EXPECT_EQ(font.texts, (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(font.outline, 2);
    // One value holding commas is split into numbers, unlike --texts, which is repeated to give
    // several files.
    EXPECT_EQ(font.sizes, (std::vector<int>{16, 32}));
    // A flag takes one file each time: a second file after it is no value of the flag.
    tools::FontBakerCommandLine stray;
    ProgramCommandLine strayLine = tools::FontBakerCommandLine::parser(stray);
    EXPECT_EQ(run(strayLine, {"--ttf", "f.ttf", "--face", "F", "--sizes", "16", "--stem", "f", "--out", "o",
                              "--texts", "a.json", "b.json"})
                  .status,
              2);
    // This reuses the parser that has already accepted two sources. The second file is refused
    // because each --source takes exactly one value and the program has no place for a stray word.
    EXPECT_EQ(run(soundLine, {"--out", "o", "--source", "effects.json", "music.json"}).status, 2);
}
