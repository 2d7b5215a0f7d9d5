#include "platform/runtime/System.hpp"

#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform::runtime {

namespace {

std::string readFile(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// A process-wide choice, made once for the whole game whatever draws it (or nothing, in a
// headless run): under glibc's default thresholds (128 KB) the heap hands freed memory back to
// the system as soon as it is freed, at the top of the heap or as whole mapped blocks, and the
// next use of that much memory faults every page in again. The software rasteriser's 64 KB
// bins of every frame and the nodes of a layout built after one was torn down are both paid
// for that way, hundreds to thousands of page faults at a time.
void System::keepFreedMemory()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc takes
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
}

double System::totalMemory()
{
    return residentBytes(readFile("/proc/self/statm"), sysconf(_SC_PAGESIZE));
}

double System::freeMemory()
{
    return availableBytes(readFile("/proc/meminfo"));
}

double System::residentBytes(std::string_view statm, long pageSize)
{
    std::istringstream in{std::string(statm)};
    long long pages = 0, resident = 0;
    if (!(in >> pages >> resident) || resident < 0 || pageSize <= 0)
        return 0;
    return static_cast<double>(resident) * static_cast<double>(pageSize);
}

double System::availableBytes(std::string_view meminfo)
{
    constexpr std::string_view key = "MemAvailable:";
    std::size_t at = meminfo.find(key);
    // The key must start a line, so that no other field that ends in it is taken.
    while (at != std::string_view::npos && at > 0 && meminfo[at - 1] != '\n')
        at = meminfo.find(key, at + 1);
    if (at == std::string_view::npos)
        return 0;
    std::istringstream in{std::string(meminfo.substr(at + key.size()))};
    long long kilobytes = 0;
    if (!(in >> kilobytes) || kilobytes < 0)
        return 0;
    return static_cast<double>(kilobytes) * 1024.0;
}

} // namespace platform::runtime
