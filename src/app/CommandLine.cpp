#include "app/CommandLine.hpp"

#include <stdexcept>

namespace app {

namespace {

std::int64_t wholeNumber(const std::string& flag, const std::string& v)
{
    std::size_t used = 0;
    long long n = -1;
    try {
        n = std::stoll(v, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != v.size() || n < 0)
        throw std::invalid_argument(flag + " needs a whole number, not \"" + v + "\"");
    return n;
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args)
{
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless")
            cl.headless = true;
        else if (a == "--fixed-step")
            cl.fixedStep = true;
        else if (a == "--log")
            cl.log = true;
        else if (a == "--log-file")
            cl.logFile = true;
        else if (a == "--mobile")
            cl.mobile = true;
        else if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--version")
            cl.version = true;
        else if (a == "--data-dir")
            cl.dataDir = value();
        else if (a == "--content")
            cl.contentDir = value();
        else if (a == "--settings")
            cl.settingsFile = value();
        else if (a == "--screen-demo")
            cl.screenDemo = value();
        else if (a == "--ticks")
            cl.ticks = wholeNumber(a, value());
        else if (a == "--screenshot-at") {
            ScreenshotRequest request;
            request.tick = wholeNumber(a, value());
            request.file = value();
            cl.screenshots.push_back(request);
        } else
            throw std::invalid_argument("unknown flag " + a);
    }
    return cl;
}

const char* CommandLine::usage()
{
    return "usage: rivetfall [--headless] [--fixed-step] [--ticks N] [--data-dir DIR] [--content DIR] [--settings FILE]\n"
           "                 [--log] [--log-file] [--mobile] [--screenshot-at TICK FILE]... [--screen-demo LAYOUT]\n"
           "                 [--version]\n"
           "  --headless     no window; runs on SDL's dummy drivers\n"
           "  --fixed-step   advance exactly 1000/30 ms per tick, as fast as possible\n"
           "  --ticks N      stop after N game-loop ticks\n"
           "  --data-dir DIR use DIR as the application storage folder\n"
           "  --content DIR  read the game's files from DIR (by default the build tree's content folder\n"
           "                 beside the executable, or the installed one, <prefix>/share/rivetfall/content)\n"
           "  --settings FILE read the keys and secrets from FILE\n"
           "  --screen-demo LAYOUT  once the game has started, push the screen of LAYOUT (a layout\n"
           "                 file, or the name of a layout the game has loaded) onto a layer, then pop it\n"
           "  --log          write the engine's log lines to standard error\n"
           "  --log-file     write the engine's log lines to rivetfall.log in the storage folder\n"
           "                 (replaced each run), to attach to a bug report\n"
           "  --mobile       behave as a mobile device: no hover on buttons, no mouse-wheel scrolling\n"
           "  --screenshot-at TICK FILE  write the frame drawn at game-loop tick TICK to FILE (PNG);\n"
           "                 may be given several times\n"
           "  --version      print the game's version and exit\n";
}

} // namespace app
