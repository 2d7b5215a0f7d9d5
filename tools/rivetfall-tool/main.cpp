// rivetfall-tool: command-line tools for the game's content and tests.
#include <stdexcept>

#include "Commands.hpp"
#include "ToolCommandLine.hpp"

namespace {

int runCommand(const ToolCommandLine& cl)
{
    using Command = ToolCommandLine::Command;
    switch (cl.command) {
    case Command::Viewport: return runViewportCommand(cl.viewport);
    case Command::DataFile: return runDataFileCommand(cl.dataFile);
    case Command::Data: return runDataCommand(cl.data);
    case Command::Layout: return runLayoutCommand(cl.layout);
    case Command::Cache: return runCacheCommand(cl.cache);
    case Command::Mission: return runMissionCommand(cl.mission);
    case Command::Board: return runBoardCommand(cl.board);
    case Command::Assets: return runAssetsCommand(cl.assets);
    case Command::Puppet: return runPuppetCommand(cl.puppet);
    case Command::Content: return runContentCommand(cl.content);
    case Command::Fight: return runFightCommand(cl.fight);
    case Command::Balance: return runBalanceCommand(cl.balance);
    case Command::None: break;
    }
    // The parser requires a command, so a parse that names none is the parser's fault.
    throw std::logic_error("no command chosen");
}

} // namespace

int main(int argc, char** argv)
{
    ToolCommandLine cl;
    return ToolCommandLine::parser(cl).run(argc, argv, [&cl] { return runCommand(cl); });
}
