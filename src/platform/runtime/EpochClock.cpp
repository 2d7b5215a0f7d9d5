/*
 * Answers from one process-wide replaceable source, or from the system clock while that source is
 * empty.
 */
#include "platform/runtime/EpochClock.hpp"

#include <chrono>

namespace platform::runtime {

namespace {
EpochClock::Source& sourceSlot()
{
    // Built on first use, so it is ready whenever a caller first needs it.
    static EpochClock::Source source;
    return source;
}
} // namespace

std::int64_t EpochClock::now()
{
    if (const auto& source = sourceSlot())
        return source();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void EpochClock::setSource(Source source)
{
    sourceSlot() = std::move(source);
}

} // namespace platform::runtime
