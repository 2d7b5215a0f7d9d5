#include "app/ProgramCommandLine.hpp"

#include <algorithm>
#include <iostream>

#include "app/Version.hpp"

namespace app {

namespace {

/// Wide enough that the flags of every program and their values fit before their descriptions.
constexpr std::size_t FLAG_COLUMN = 34;

/// CLI11's help form with one blank line between groups of flags, not two.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        std::string help = CLI::Formatter::make_help(app, std::move(name), mode);
        for (auto at = help.find("\n\n\n"); at != std::string::npos; at = help.find("\n\n\n", at))
            help.erase(at, 1);
        return help;
    }
};

void collectCommands(CLI::App& command, std::vector<CLI::App*>& into)
{
    into.push_back(&command);
    for (CLI::App* sub : command.get_subcommands([](CLI::App*) { return true; }))
        collectCommands(*sub, into);
}

/// What the parser knows as required, checked after the parse rather than by CLI11 during it:
/// CLI11 checks what is missing before what it does not know, and a call with an unknown flag
/// should be told about that flag first. Put back as it was when this goes.
class DeferredRequirements {
public:
    explicit DeferredRequirements(CLI::App& program) : _program(program)
    {
        std::vector<CLI::App*> commands;
        collectCommands(program, commands);
        for (CLI::App* command : commands) {
            for (CLI::Option* option : command->get_options())
                if (option->get_required()) {
                    _options.emplace_back(command, option);
                    option->required(false);
                }
            if (command->get_require_subcommand_min() > 0) {
                _commands.push_back({command, command->get_require_subcommand_min(), command->get_require_subcommand_max()});
                command->require_subcommand(0, command->get_require_subcommand_max());
            }
        }
    }
    DeferredRequirements(const DeferredRequirements&) = delete;
    DeferredRequirements& operator=(const DeferredRequirements&) = delete;
    ~DeferredRequirements()
    {
        for (const auto& [command, option] : _options)
            option->required(true);
        for (const auto& c : _commands)
            c.command->require_subcommand(c.min, c.max);
    }

    /// Throws CLI11's own error for the first requirement that the parsed commands miss.
    void check() const
    {
        const auto used = [this](const CLI::App* command) { return command == &_program || command->parsed(); };
        for (const auto& c : _commands)
            if (used(c.command) && c.command->get_subcommands().size() < c.min)
                throw CLI::RequiredError("A command is required", CLI::ExitCodes::RequiredError);
        for (const auto& [command, option] : _options)
            if (used(command) && option->count() == 0)
                throw CLI::RequiredError(option->get_name());
    }

private:
    struct Command {
        CLI::App* command;
        std::size_t min;
        std::size_t max;
    };
    CLI::App& _program;
    std::vector<std::pair<CLI::App*, CLI::Option*>> _options;
    std::vector<Command> _commands;
};

} // namespace

ProgramCommandLine::ProgramCommandLine(const std::string& name, const std::string& description)
    : _app(std::make_unique<CLI::App>(description, name))
{
    // Subcommands added later take these from their parent.
    _app->formatter(std::make_shared<HelpFormatter>());
    _app->option_defaults()->group("Flags");
    _app->set_help_flag("-h,--help", "Print this help and exit");
    _app->set_version_flag("--version", name + " " + VERSION, "Print the version and exit");
    _app->get_formatter()->column_width(FLAG_COLUMN);
    _app->get_formatter()->label("OPTIONS", "FLAGS");
    _app->get_formatter()->label("Positionals", "Arguments");
    _app->get_formatter()->label("SUBCOMMAND", "COMMAND");
    _app->get_formatter()->label("REQUIRED", "(required)");
}

int ProgramCommandLine::run(const std::vector<std::string>& args, const std::function<int()>& body, std::ostream& out,
                            std::ostream& err)
{
    try {
        // CLI11 takes its arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        const DeferredRequirements requirements(*_app);
        _app->parse(reversed);
        requirements.check();
    } catch (const CLI::Success& e) {
        // --help or --version: the parser prints the help of the subcommand asked for.
        return _app->exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << errorPrefix() << ": " << e.what() << "\n" << HELP_HINT << "\n" << std::flush;
        return EXIT_USAGE;
    }
    try {
        return body();
    } catch (const std::exception& e) {
        out << std::flush;
        err << errorPrefix() << ": " << e.what() << "\n" << std::flush;
        return EXIT_FAILED;
    }
}

int ProgramCommandLine::run(int argc, char** argv, const std::function<int()>& body)
{
    return run(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), body, std::cout, std::cerr);
}

CLI::App* ProgramCommandLine::addCommand(CLI::App& parent, const std::string& name, const std::string& description)
{
    CLI::App* command = parent.add_subcommand(name, description);
    command->group("Commands");
    // The subcommand copies its parent's help flag before it takes the parent's option group.
    command->get_help_ptr()->group(parent.get_help_ptr()->get_group());
    return command;
}

std::vector<const CLI::App*> ProgramCommandLine::commandsOf(const CLI::App& command)
{
    std::vector<const CLI::App*> all{&command};
    for (const CLI::App* sub : command.get_subcommands({}))
        for (const CLI::App* inner : commandsOf(*sub))
            all.push_back(inner);
    return all;
}

std::string ProgramCommandLine::errorPrefix() const
{
    const auto chosen = _app->get_subcommands();
    return chosen.empty() ? _app->get_name() : _app->get_name() + " " + chosen.front()->get_name();
}

} // namespace app
