/*
 * Runs small programs through ProgramCommandLine and checks the exit status and the text on both
 * streams. Options are bound to local variables, run parses the arguments into them, and the body
 * is called only when parsing succeeds. A status of 2 means wrong arguments, 1 a body that threw,
 * and otherwise the body's own result is passed on.
 */
#include "app/ProgramCommandLine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using app::ProgramCommandLine;
using testing::HasSubstr;

namespace {

struct Ending {
    int status;
    std::string out;
    std::string err;
};

// Gives run string streams in place of the standard ones, so that a test can compare the output.
Ending run(ProgramCommandLine& cl, const std::vector<std::string>& args, const std::function<int()>& body)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = cl.run(args, body, out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(ProgramCommandLineTest, TheRunsStatusIsTheBodysAndAFailureIsOneLineWithStatusOne)
{
    ProgramCommandLine cl("demo", "A demo.");
    std::string source;
    // The option writes into source by reference, so the variable has to live as long as runs are
    // made.
    cl.app().add_option("--source", source, "The source")->type_name("FILE");
    // Gives 0 only when the variable is already filled, which shows that parsing comes before the
    // body.
    const Ending done = run(cl, {"--source", "a.json"}, [&source] { return source == "a.json" ? 0 : 5; });
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(run(cl, {}, [] { return 1; }).status, 1);

    // The return type is spelled out because a lambda that only throws would return void and not
    // fit the int body.
    const Ending failed = run(cl, {}, []() -> int { throw std::runtime_error("cannot read a.json"); });
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "demo: cannot read a.json\n");
}

TEST(ProgramCommandLineTest, AnUnknownFlagIsNamedBeforeAMissingRequiredOneWhichHelpStillMarks)
{
    ProgramCommandLine cl("demo", "A demo.");
    std::string source;
    cl.app().add_option("--source", source, "The source")->type_name("FILE")->required();
    bool ran = false;
    const auto body = [&ran] {
        ran = true;
        return 0;
    };

    // Two things are wrong here, the unknown flag and the absent --source, and only the flag is
    // reported.
    const Ending unknown = run(cl, {"--bogus"}, body);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "demo: The following argument was not expected: --bogus\nRun with --help for more information.\n");
    const Ending missing = run(cl, {}, body);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "demo: --source is required\nRun with --help for more information.\n");
    // The flag is shared by the runs, so it shows that neither refused command line reached the
    // body.
    EXPECT_FALSE(ran);

    const Ending help = run(cl, {"--help"}, body);
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("\n  --source FILE (required)  "));
    // The option must still be required after three runs, so handling the unknown flag and the
    // help may not change it for good.
    EXPECT_TRUE(cl.app().get_option("--source")->get_required());
    EXPECT_FALSE(ran);
}

TEST(ProgramCommandLineTest, ACommandThatTakesVerbsAsksForOneAndNamesItselfInErrors)
{
    ProgramCommandLine cl("tool", "A tool.");
    CLI::App* layout = ProgramCommandLine::addCommand(cl.app(), "layout", "Layouts (dump)");
    // Exactly one verb has to follow, so "layout" alone is an error and its body does not count.
    layout->require_subcommand(1);
    std::string file;
    CLI::App* dump = ProgramCommandLine::addCommand(*layout, "dump", "A layout's tree");
    // The empty type name keeps the usage line to a bare FILE.
    dump->add_option("FILE", file, "The layout file")->type_name("")->required();

    EXPECT_EQ(run(cl, {"layout"}, [] { return 0; }).err,
              "tool layout: A command is required\nRun with --help for more information.\n");
    // The prefix stops at the first command: "tool layout" and not "tool layout dump".
    EXPECT_EQ(run(cl, {"layout", "dump"}, [] { return 0; }).err,
              "tool layout: FILE is required\nRun with --help for more information.\n");
    EXPECT_EQ(run(cl, {"layout", "dump", "a.json"}, [&file] { return file == "a.json" ? 0 : 3; }).status, 0);

    const Ending help = run(cl, {"layout", "dump", "--help"}, [] { return 0; });
    EXPECT_EQ(help.status, 0);
    // Help belongs to the innermost command named, and it is given although FILE is absent.
    EXPECT_THAT(help.out, HasSubstr("Usage: tool layout dump [FLAGS] FILE\n"));
    EXPECT_THAT(help.out, HasSubstr("\nFlags:\n  -h,--help "));
    const Ending top = run(cl, {"--help"}, [] { return 0; });
    EXPECT_THAT(top.out, HasSubstr("\nCommands:\n  layout "));
}
