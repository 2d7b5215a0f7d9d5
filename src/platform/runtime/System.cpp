#include "platform/runtime/System.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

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
