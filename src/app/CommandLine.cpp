/*
 * Maps the program's flags onto the fields of a CommandLine. parser declares them with direct
 * bindings or small callbacks that write into the given struct; parse runs it over the arguments,
 * while usage builds the same parser just for its help text. Numeric flags arrive as text and go
 * through wholeNumber, whose CLI error parse turns into std::invalid_argument.
 */
#include "app/CommandLine.hpp"

#include "app/InputScript.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace app {

namespace {

// Reads a decimal number from 0 to 9223372036854775807 that fills the whole text; the flag's name
// serves the message alone.
std::int64_t wholeNumber(const std::string& flag, const std::string& v)
{
    std::int64_t n = -1;
    const char* end = v.data() + v.size();
    const auto [stop, error] = std::from_chars(v.data(), end, n);
    // from_chars skips no spaces and takes no plus sign, so " 7" and "+7" fail with an error.
    // "12x" parses as 12 but stops at the x, short of end; "-5" parses in full and is caught by n
    // < 0; a number too large for 64 bits gives result_out_of_range.
    if (v.empty() || error != std::errc() || stop != end || n < 0)
        throw CLI::ValidationError(flag + " needs a whole number, not \"" + v + "\"");
    return n;
}

// CLI11 lists options with equal group names under one heading, so shared constants keep a
// spelling slip from opening a second one.
const char* const RUNNING = "Running";
const char* const FILES = "Files";
const char* const OUTPUT = "Output";
const char* const BATTLE = "Battle";

} // namespace

ProgramCommandLine CommandLine::parser(CommandLine& into)
{
    ProgramCommandLine cl("rivetfall", "Rivetfall, the puzzle-battle game: opens its window and plays until the "
                                       "window is closed.");
    auto& a = cl.app();
    a.get_help_ptr()->group("General");
    a.get_option("--version")->group("General");

    a.add_flag("--headless", into.headless, "No window; runs on SDL's dummy drivers")->group(RUNNING);
    a.add_flag("--fixed-step", into.fixedStep, "Advance exactly 1000/30 ms per tick, as fast as possible")
        ->group(RUNNING);
    // Taken as a string so that wholeNumber does the checking and words the message. The callback
    // runs only when the flag is given: without it ticks stays empty, which differs from --ticks
    // 0.
    a.add_option_function<std::string>(
         "--ticks", [&into](const std::string& v) { into.ticks = wholeNumber("--ticks", v); },
         "Stop after N game-loop ticks")
        ->type_name("N")
        ->group(RUNNING);
    // 0 is raised to 1, so this flag never stores a value below 1.
    a.add_option_function<std::string>(
         "--draw-every",
         [&into](const std::string& v) { into.drawEvery = std::max<std::int64_t>(1, wholeNumber("--draw-every", v)); },
         "With --fixed-step, draw only one frame in N (a --screenshot-at frame is drawn all the same), for long "
         "scripted runs on a software rasteriser")
        ->type_name("N")
        ->group(RUNNING);
    a.add_flag("--mobile", into.mobile, "Behave as a mobile device: no hover on buttons, no mouse-wheel scrolling")
        ->group(RUNNING);
    a.add_option_function<std::string>(
         "--screen-demo", [&into](const std::string& v) { into.screenDemo = v; },
         "Once started, push the screen of LAYOUT (a layout file or a loaded layout's name); in a "
         "window it stays until the window is closed, headless or with --ticks it is popped 30 ticks later "
         "(with --input it stays for the script to play with)")
        ->type_name("LAYOUT")
        ->group(RUNNING);

    a.add_option_function<std::string>(
         "--input", [&into](const std::string& v) { into.inputScript = v; },
         "Play the taps, moves and drags of the script FILE as the mouse's input (its form below)")
        ->type_name("FILE")
        ->group(RUNNING);

    a.add_option_function<std::string>(
         "--mission", [&into](const std::string& v) { into.mission = v; },
         "Once the first screen is up, start the mission of KEY for the player's active robot (the starter robot "
         "first for a player without one); a KEY the game has no mission of ends the run with status 1")
        ->type_name("KEY")
        ->group(BATTLE);
    // The cast loses nothing, as negatives are refused before it; the largest seed is
    // 9223372036854775807, half the range of the unsigned field.
    a.add_option_function<std::string>(
         "--seed", [&into](const std::string& v) { into.seed = static_cast<std::uint64_t>(wholeNumber("--seed", v)); },
         "Draw every battle's fight and the first robot's name from the seed N, so that the same moves play the "
         "same fight")
        ->type_name("N")
        ->group(BATTLE);
    a.add_flag("--bot", into.bot,
               "The fight bot plays the player's side of every battle through the mouse, as the headless fight's "
               "bot decides; with --mission the run ends when that mission has")
        ->group(BATTLE);
    a.add_flag("--no-tutorial", into.noTutorial,
               "Keep the first-time tutorial off (the tweakable \"tutorialEnabled\" reads false), for runs that "
               "test something else from a fresh start")
        ->group(RUNNING);
    // The parser does not tie together the flags that belong together: --bot-loses without --bot
    // parses and just sets botLoses.
    a.add_flag("--bot-loses", into.botLoses,
               "With --bot, the bot plays to lose: the weakest chain it finds, no power-up, no kelvo mode, and "
               "it declines more moves")
        ->group(BATTLE);
    a.add_option_function<std::string>(
         "--mission-times",
         [&into](const std::string& v) { into.missionTimes = std::max<std::int64_t>(1, wholeNumber("--mission-times", v)); },
         "With --mission and --bot, play the mission N times in a row in one process (the bot starts it again once "
         "it has gone on from its summary), then end the run")
        ->type_name("N")
        ->group(BATTLE);

    // Kept optional because 0 is a valid start, the epoch itself, and has to differ from no
    // --clock at all.
    a.add_option_function<std::string>(
         "--clock", [&into](const std::string& v) { into.clock = wholeNumber("--clock", v); },
         "The wall clock starts at MS milliseconds since the epoch and runs with the game's clock (under "
         "--fixed-step, 1000/30 ms a tick): saved times, the lives' refill and the time away are repeatable")
        ->type_name("MS")
        ->group(RUNNING);
    a.add_option_function<std::string>(
         "--monkey",
         [&into](const std::string& v) { into.monkey = static_cast<std::uint64_t>(wholeNumber("--monkey", v)); },
         "A test: random taps and drags from the seed N on whatever screen is up, for --monkey-minutes of game "
         "time; the run fails (status 1) when the game takes no input and changes no screen for 60 s of game time")
        ->type_name("N")
        ->group(RUNNING);
    // The default in the help text repeats the initial value of monkeyMinutes in the header;
    // change both together.
    a.add_option_function<std::string>(
         "--monkey-minutes",
         [&into](const std::string& v) { into.monkeyMinutes = std::max<std::int64_t>(1, wholeNumber("--monkey-minutes", v)); },
         "The minutes of game time the monkey plays (default 20)")
        ->type_name("N")
        ->group(RUNNING);

    // These three write straight into their strings, which stay as they were when the flag is
    // absent; whether the folder or file exists is not checked here.
    a.add_option("--content", into.contentDir,
                 "Read the game's files from DIR (default: the build's, beside the executable, or the installed one)")
        ->type_name("DIR")
        ->group(FILES);
    a.add_option("--data-dir", into.dataDir, "Use DIR as the application storage folder")->type_name("DIR")->group(FILES);
    a.add_option("--settings", into.settingsFile, "Read the keys and secrets from FILE (default: the content "
                                                  "folder's settings.json)")
        ->type_name("FILE")
        ->group(FILES);

    a.add_flag("--log", into.log,
               "Write the engine's log lines to standard error; in a battle also a line per decision of the fight "
               "(\"DECISION ...\", the form rivetfall-tool fight --log prints) and \"MISSION_RESULT won\" or \"lost\"")
        ->group(OUTPUT);
    a.add_flag("--log-file", into.logFile,
               "Also write the log to rivetfall.log in the storage folder (replaced each run)")
        ->group(OUTPUT);
    a.add_option_function<std::vector<std::string>>(
         "--screenshot-at",
         [&into](const std::vector<std::string>& values) {
             // --screenshot-at 10 a.png --screenshot-at 20 b.png runs this twice and adds {10,
             // a.png}, then {20, b.png}. A bad tick throws before push_back, so no half-made
             // request is stored.
             into.screenshots.push_back({wholeNumber("--screenshot-at", values.at(0)), values.at(1)});
         },
         "Write the frame drawn at game-loop tick TICK to FILE (PNG); may be given several times")
        // Read at each time given, so that each gives exactly its two values.
        ->expected(2)
        ->trigger_on_parse()
        ->option_text("TICK FILE")
        ->group(OUTPUT);
    a.add_option_function<std::string>(
         "--frame-stats", [&into](const std::string& v) { into.frameStats = v; },
         "A measuring tool: at exit, write to FILE a line per frame shown, the main thread's processor time of "
         "its update and of its render in ms, its GL draw calls, the ms it waited for saves to reach the disk and "
         "the screens it showed (bench/battle-frames.sh reads it)")
        ->type_name("FILE")
        ->group(OUTPUT);
    // This text, printed after the options, is the form that the help of --input refers to as
    // "below".
    a.footer(InputScript::FORMAT);
    return cl;
}

CommandLine CommandLine::parse(const std::vector<std::string>& args)
{
    CommandLine cl;
    ProgramCommandLine p = parser(cl);
    // CLI11's vector form of parse takes arguments from the back, so they go in reversed:
    // {"--seed", "7"} becomes {"7", "--seed"}. Unreversed, 7 would be met before its flag.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        p.app().parse(reversed);
    } catch (const CLI::Success&) {
        // Success derives from ParseError, so it has to be caught first, or --help and --version
        // would come out as std::invalid_argument.
        throw;
    } catch (const CLI::ParseError& e) {
        throw std::invalid_argument(e.what());
    }
    return cl;
}

std::string CommandLine::usage()
{
    // Nothing is parsed into this struct; it only gives the bindings a target while the help text
    // is built.
    CommandLine cl;
    return parser(cl).app().help();
}

} // namespace app
