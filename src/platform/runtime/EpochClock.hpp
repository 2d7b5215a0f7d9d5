#pragma once
#include <cstdint>
#include <functional>

namespace platform::runtime {

/// Wall-clock time in milliseconds since the Unix epoch, for records that leave the program
/// (timestamps of analytics events and signed requests). Its source can be replaced, so tests
/// decide what "now" is; the runtime clock (Clock) stays the measure of elapsed time.
class EpochClock {
public:
    using Source = std::function<std::int64_t()>;

    static std::int64_t now();
    /// An empty source restores the system clock.
    static void setSource(Source source);
};

} // namespace platform::runtime
