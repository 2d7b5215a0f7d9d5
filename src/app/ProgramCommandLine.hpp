#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace app {

/// The command line of one of the game's programs, read with CLI11: the program's name and
/// description, `--help` (and `-h`) listing every flag, `--version` printing the one version
/// of app/Version.hpp, and the same ending for every program:
///   0 once the run is done, or after the help or the version;
///   1 for a run that fails: "<program>: <what went wrong>" on standard error;
///   2 for arguments the program cannot take (an unknown flag, a missing value, a bad number):
///     "<program>: <the parser's one line>" and "Run with --help for more information.".
/// A program whose first argument is a subcommand names it after its own name in the error lines
/// ("rivetfall-tool board: ..."); subcommands take the program's help flag and help form.
class ProgramCommandLine {
public:
    static constexpr int EXIT_DONE = 0;
    static constexpr int EXIT_FAILED = 1;
    static constexpr int EXIT_USAGE = 2;
    static constexpr const char* HELP_HINT = "Run with --help for more information.";

    ProgramCommandLine(const std::string& name, const std::string& description);

    /// The parser the program adds its flags and subcommands to; it lives as long as this object.
    CLI::App& app() { return *_app; }
    const CLI::App& app() const { return *_app; }

    /// Reads `args` (the arguments after the program's own name), then calls `body` unless the
    /// help or the version was asked for; returns the program's exit status. Help and version go
    /// to `out`, errors to `err`.
    int run(const std::vector<std::string>& args, const std::function<int()>& body, std::ostream& out,
            std::ostream& err);
    /// The same for main's arguments, with the standard streams.
    int run(int argc, char** argv, const std::function<int()>& body);

    /// Adds a subcommand to `parent` (the program or one of its subcommands), listed under
    /// "Commands" with its own --help.
    static CLI::App* addCommand(CLI::App& parent, const std::string& name, const std::string& description);

    /// Every subcommand of `command` at any depth, `command` first.
    static std::vector<const CLI::App*> commandsOf(const CLI::App& command);

private:
    std::string errorPrefix() const;

    std::unique_ptr<CLI::App> _app;
};

} // namespace app
