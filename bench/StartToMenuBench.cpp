// The time from process start to the first menu screen: `rivetfall` is started RUNS times on the
// built content (with the start-up fixture layouts added, as the start-up integration test does)
// in a fresh storage folder each time, headless (`--headless --fixed-step`) and windowed on SDL's
// offscreen video driver (the game's own clock), with its log on a pipe. Each log line is stamped
// when it arrives; a run ends at "Screen pushed: botSelectionScreen", and the bench ends the
// process then. The intro video's time, from the loading screen taking the place of its proxy to
// "Loading stage 1" (the load starts when the intro ends), is taken off. Prints, per mode:
//
//   start-to-menu MODE runs N p50_ms P50 min_ms MIN max_ms MAX intro_p50_ms I with_intro_p50_ms W
//                 [intro_cpu_ms_per_frame C]
//
// C, windowed only, is the main thread's processor time during the intro (from /proc, between
// the intro's two lines) over the intro's frames at the game's 30 a second.
//
// With --player returning (or both, the default) the same is measured for a returning player: a
// save with a robot is put in the storage folder before each run, and a run ends when home's
// in-transition has completed, the first frame in which home takes a tap (on the built content
// alone: the fixture's layouts stand in for home). Those lines read "start-to-home MODE ...".
//
// With --love BINARY (LOVE, from scripts/setup.sh --bench-peers) the windowed runs alternate
// with LOVE opening an empty 1280x800 window on the same driver, timed from its start to the
// first frame it has shown; then a line for it and the ratio of the two medians:
//
//   start-to-menu love runs N p50_ms P50 min_ms MIN max_ms MAX
//   start-to-menu windowed_over_love RATIO
//
// usage: start_to_menu_bench [--runs N] [--mode headless|windowed|both] [--love BINARY]
//                            [--player new|returning|both]
//                            [--rivetfall BINARY] [--content DIR] [--fixture DIR]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string MENU_LINE = "Screen pushed: botSelectionScreen";
const std::string HOME_LINE =
    "onInComplete: outObject [null], inObject [com.quorvane.rivetfall.ui.screen.menu::HomeScreen]";

/// A returning player's save: a plain save file (a 16-bit length, then the text) with a robot.
void writeReturningSave(const fs::path& storage)
{
    const std::string text =
        R"({"saveFormatVersion": 2, "timestamp": 1700000000000, "playerData": {"lives": 5, "keys": 2, )"
        R"("robots": [{"id": 0, "dataKey": "basebot", "name": "Sparky", "level": 2, "totalXP": 4}], "activeBot": 0, )"
        R"("missions": [{"key": "world_01_0_1", "numTimesBeat": 1, "numTimePlayed": 1, "keysAttained": 2, )"
        R"("unlocked": true}]}})";
    fs::create_directories(storage);
    std::FILE* f = std::fopen((storage / "save.dat").c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write the returning player's save");
    const unsigned char header[3] = {0, static_cast<unsigned char>(text.size() / 256),
                                     static_cast<unsigned char>(text.size() % 256)};
    std::fwrite(header, 1, sizeof header, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}
const std::string INTRO_START_LINE = "with [object LoadingScreen]";
const std::string INTRO_END_LINE = "[LoadingScreen] Loading stage 1";

struct Run {
    double endMs = 0;
    double introMs = 0;
    double introCpuMs = 0; // the main thread's processor time during the intro
};

/// The processor time (user and system) a process's main thread has used so far, in
/// milliseconds, from /proc (in clock ticks).
double mainThreadCpuMs(pid_t pid)
{
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f)
        return 0;
    char text[4096];
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = 0;
    // After the command name in parentheses: state (3) ... utime (14), stime (15).
    const char* at = std::strrchr(text, ')');
    unsigned long long utime = 0, stime = 0;
    if (!at || std::sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return 0;
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double millisSince(Clock::time_point start, Clock::time_point now)
{
    return std::chrono::duration<double, std::milli>(now - start).count();
}

/// Starts a program with its standard error on a pipe, stamps the lines, and ends it at the
/// first line holding `endLine`; the intro's lines are stamped as they come. Returns the end's
/// time and the intro's.
Run runProgram(std::vector<std::string> args, bool offscreen, const std::string& endLine, bool hasIntro)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (offscreen)
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dup2(fds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);

    std::optional<double> introStart, introEnd, end;
    double introStartCpu = 0, introEndCpu = 0;
    std::string pending;
    char buffer[65536];
    while (!end) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        const double now = millisSince(start, Clock::now());
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t at;
        while (!end && (at = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, at);
            pending.erase(0, at + 1);
            if (hasIntro && !introStart && line.find(INTRO_START_LINE) != std::string::npos) {
                introStart = now;
                introStartCpu = mainThreadCpuMs(child);
            } else if (hasIntro && !introEnd && line.find(INTRO_END_LINE) != std::string::npos) {
                introEnd = now;
                introEndCpu = mainThreadCpuMs(child);
            }
            else if (line.find(endLine) != std::string::npos)
                end = now;
        }
    }
    kill(child, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!end)
        throw std::runtime_error(args[0] + " ended without \"" + endLine + "\" in its output");
    if (hasIntro && (!introStart || !introEnd))
        throw std::runtime_error("the log shows no intro: no loading screen or no \"Loading stage 1\"");
    if (!hasIntro)
        return {*end, 0, 0};
    return {*end, *introEnd - *introStart, introEndCpu - introStartCpu};
}

/// Starts the game in a fresh storage folder and ends it at the menu line.
Run runOnce(const std::string& binary, const fs::path& content, const fs::path& storage, bool headless,
            bool returning = false)
{
    fs::remove_all(storage);
    if (returning)
        writeReturningSave(storage);
    std::vector<std::string> args = {binary};
    if (headless)
        args.insert(args.end(), {"--headless", "--fixed-step"});
    // The tick count bounds a run that never reaches the menu (30 ticks a second on the game's clock);
    // the first-time tutorial, which starts on its intro instead, stays off.
    args.insert(args.end(),
                {"--no-tutorial", "--ticks", "1800", "--log", "--content", content.string(), "--data-dir", storage.string()});
    return runProgram(args, !headless, returning ? HOME_LINE : MENU_LINE, true);
}

const std::string LOVE_FRAME_LINE = "first frame shown";

/// An empty LOVE game of a 1280x800 window that says when its first frame has been shown.
void writeLoveGame(const fs::path& folder)
{
    fs::create_directories(folder);
    const auto write = [&](const char* name, const char* text) {
        std::FILE* f = std::fopen((folder / name).c_str(), "w");
        if (!f)
            throw std::runtime_error("cannot write the LOVE game");
        std::fputs(text, f);
        std::fclose(f);
    };
    write("conf.lua", "function love.conf(t)\n  t.window.width = 1280\n  t.window.height = 800\nend\n");
    // love.draw runs before the frame is presented; the next update comes after it.
    write("main.lua", "local drawn = false\n"
                      "function love.draw() drawn = true end\n"
                      "function love.update()\n"
                      "  if drawn then\n"
                      "    io.stderr:write('first frame shown\\n') io.stderr:flush() love.event.quit()\n"
                      "  end\n"
                      "end\n");
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void printFigures(const std::string& name, int runs, const std::vector<double>& startUp,
                  const char* what = "start-to-menu")
{
    std::printf("%s %s runs %d p50_ms %.1f min_ms %.1f max_ms %.1f", what, name.c_str(), runs,
                percentile(startUp, 0.5), percentile(startUp, 0), percentile(startUp, 1));
}

void bench(const std::string& mode, const std::string& binary, const fs::path& content, const fs::path& work,
           int runs, const std::string& love, bool returning)
{
    const bool headless = mode == "headless";
    const bool withLove = !headless && !love.empty() && !returning;
    if (withLove)
        writeLoveGame(work / "love-empty-window");
    const auto runLove = [&] {
        return runProgram({love, (work / "love-empty-window").string()}, true, LOVE_FRAME_LINE, false);
    };
    // One warm-up run each fills the file system cache.
    runOnce(binary, content, work / "storage", headless, returning);
    if (withLove)
        runLove();
    std::vector<double> startUp, intro, withIntro, peer, introCpuPerFrame;
    for (int i = 0; i < runs; ++i) {
        const Run run = runOnce(binary, content, work / "storage", headless, returning);
        startUp.push_back(run.endMs - run.introMs);
        intro.push_back(run.introMs);
        withIntro.push_back(run.endMs);
        // On the game's own clock the intro shows 30 frames a second.
        if (!headless && run.introMs > 0)
            introCpuPerFrame.push_back(run.introCpuMs / (run.introMs * 30 / 1000));
        if (withLove)
            peer.push_back(runLove().endMs);
    }
    printFigures(mode, runs, startUp, returning ? "start-to-home" : "start-to-menu");
    std::printf(" intro_p50_ms %.1f with_intro_p50_ms %.1f", percentile(intro, 0.5), percentile(withIntro, 0.5));
    if (!introCpuPerFrame.empty())
        std::printf(" intro_cpu_ms_per_frame %.2f", percentile(introCpuPerFrame, 0.5));
    std::printf("\n");
    if (withLove) {
        printFigures("love", runs, peer);
        std::printf("\nstart-to-menu windowed_over_love %.2f\n", percentile(startUp, 0.5) / percentile(peer, 0.5));
    }
    std::fflush(stdout);
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: start_to_menu_bench [--runs N] [--mode headless|windowed|both] [--love BINARY]\n"
                         "                           [--player new|returning|both]\n"
                         "                           [--rivetfall BINARY] [--content DIR] [--fixture DIR]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    std::string mode = "both";
    std::string binary = RIVETFALL_BINARY;
    fs::path content = RIVETFALL_CONTENT_DIR;
    fs::path fixture = RIVETFALL_STARTUP_FIXTURE_DIR;
    std::string love;
    std::string player = "both";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            usage();
        if (arg == "--runs")
            runs = std::atoi(argv[++i]);
        else if (arg == "--mode")
            mode = argv[++i];
        else if (arg == "--rivetfall")
            binary = argv[++i];
        else if (arg == "--content")
            content = argv[++i];
        else if (arg == "--fixture")
            fixture = argv[++i];
        else if (arg == "--love")
            love = argv[++i];
        else if (arg == "--player")
            player = argv[++i];
        else
            usage();
    }
    if (runs < 1 || (mode != "headless" && mode != "windowed" && mode != "both") ||
        (player != "new" && player != "returning" && player != "both"))
        usage();

    std::string pattern = (fs::temp_directory_path() / "start-to-menu-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    int code = 0;
    try {
        // The built content lacks some of the layout files the start-up loads; the fixture adds them.
        fs::copy(content, work / "content", fs::copy_options::recursive);
        fs::copy(fixture, work / "content", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const std::string who : {"new", "returning"})
            if (player == "both" || player == who)
                for (const std::string each : {"headless", "windowed"})
                    if (mode == "both" || mode == each)
                        // A returning player comes to the game's own home screen, which the
                        // fixture's stand-in layouts would replace.
                        bench(each, binary, who == "returning" ? content : work / "content", work, runs, love,
                              who == "returning");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start_to_menu_bench: %s\n", e.what());
        code = 1;
    }
    fs::remove_all(work);
    return code;
}
