#pragma once
#include <string_view>

namespace platform::runtime {

/// The runtime's memory figures, in bytes, as the operating system reports them: the memory
/// this process has in use (its resident set) and the memory still free for it to take (what
/// the system could hand out without swapping). A figure the system does not give is 0.
class System {
public:
    /// The resident set of this process, from /proc/self/statm.
    static double totalMemory();
    /// The memory available to new allocations, from the "MemAvailable" line of /proc/meminfo.
    static double freeMemory();

    /// Keeps the memory this process frees for its own later use instead of handing it back
    /// to the system, for the rest of the process. Called once at start-up; calling it again
    /// changes nothing.
    static void keepFreedMemory();

    /// The resident bytes in the text of /proc/self/statm (its second field, in pages); 0 when
    /// the text does not hold two counts.
    static double residentBytes(std::string_view statm, long pageSize);
    /// The bytes of the "MemAvailable:" line (in kB) of the text of /proc/meminfo; 0 when the
    /// text has no such line or no number on it.
    static double availableBytes(std::string_view meminfo);
};

} // namespace platform::runtime
