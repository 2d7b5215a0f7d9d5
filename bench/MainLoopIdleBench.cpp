// The main loop at idle: an application (headless, on the real clock, 30 frames a second) whose
// frame handler does nothing, run for SECONDS (default 10). Prints the frames per second from
// its first frame to its last, and the processor time per frame of the main thread (user plus
// system), in milliseconds: what the loop itself costs between frames, its sleeping and waking.
//
//   main-loop-idle seconds S frames N fps F cpu_ms_per_frame C
//
// usage: main_loop_idle_bench [--seconds S]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/runtime/Application.hpp"

namespace {

double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--seconds") {
            seconds = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: main_loop_idle_bench [--seconds S]\n");
            return 2;
        }
    }
    platform::runtime::ApplicationOptions options;
    options.headless = true;
    options.frameRate = 30;
    options.storageDirectory = (std::filesystem::temp_directory_path() / "main-loop-idle").string();
    platform::runtime::Application application(options);

    using Clock = std::chrono::steady_clock;
    Clock::time_point first, last;
    double cpuAtFirst = 0, cpuAtLast = 0;
    long frames = 0;
    application.setFrameHandler([&](double) {
        const auto now = Clock::now();
        if (frames == 0) {
            first = now;
            cpuAtFirst = threadCpuSeconds();
        }
        ++frames;
        last = now;
        if (std::chrono::duration<double>(now - first).count() >= seconds) {
            cpuAtLast = threadCpuSeconds();
            application.exit();
        }
    });
    application.run();
    const double elapsed = std::chrono::duration<double>(last - first).count();
    const long intervals = frames - 1;
    const double cpuMsPerFrame = (cpuAtLast - cpuAtFirst) * 1000 / static_cast<double>(intervals);
    std::printf("main-loop-idle seconds %.1f frames %ld fps %.2f cpu_ms_per_frame %.4f\n", elapsed, intervals,
                static_cast<double>(intervals) / elapsed, cpuMsPerFrame);
    std::filesystem::remove_all(options.storageDirectory);
    return 0;
}
