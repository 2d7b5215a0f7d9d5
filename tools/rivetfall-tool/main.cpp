// rivetfall-tool: command-line tools for the game's content and tests.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "ToolArguments.hpp"
#include "app/Version.hpp"

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>&);
    const char* summary;
};

const Command kCommands[] = {
    {"viewport", runViewportCommand, "viewport WIDTH HEIGHT [showAll|noBorder]  the viewport for a screen size"},
    {"datafile", runDataFileCommand,
     "datafile encrypt|decrypt|dump [--key-file FILE] [--no-compress] [--attribute KEY] [--class NAME] IN OUT"},
    {"data", runDataCommand,
     "data check DIR [--draws SEED N] [--level L]  the game's data files of a content folder, their records and errors"},
    {"layout", runLayoutCommand, "layout dump LAYOUTFILE NAME [--stage WxH] [--texture WxH]  the widget tree of a layout"},
    {"cache", runCacheCommand,
     "cache refresh --base URL --storage DIR [--version V]  the version check and cache refresh against a store"},
    {"mission", runMissionCommand,
     "mission simulate DIR MISSION --seed S --result won|lost  one scripted run of a mission: its record, rewards and analytics"},
    {"board", runBoardCommand,
     "board --seed N [--layout FILE] [--pattern FILE] [--remove r,c;r,c] [--freeze ring|x|N] [--bombs N]  a seeded "
     "chain board as text, then its refill"},
    {"assets", runAssetsCommand,
     "assets load DIR FILE...  loads files of a content folder headless and prints what the asset registries hold"},
    {"puppet", runPuppetCommand, "puppet dump FILE  what a puppet file (.anm, .cmp, .pup) holds"},
    {"content", runContentCommand,
     "content check DIR [--settings FILE]  every data file and layout of a content folder and the assets they name"},
    {"fight", runFightCommand,
     "fight --content DIR --mission KEY --seed N [--log]  a whole mission played headless by the bot against the agents"},
};

void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: rivetfall-tool COMMAND ...\n");
    for (const auto& c : kCommands)
        std::fprintf(out, "  %s\n", c.summary);
    std::fprintf(out, "  --version  the tool's version\n");
}

int usage()
{
    printUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0) {
        printUsage(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("rivetfall-tool %s\n", app::VERSION);
        return 0;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        try {
            return c.run(args);
        } catch (const ToolArgumentError& e) {
            std::fprintf(stderr, "rivetfall-tool %s: %s\n", c.name, e.what());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "rivetfall-tool %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "rivetfall-tool: unknown command %s\n", argv[1]);
    return usage();
}
