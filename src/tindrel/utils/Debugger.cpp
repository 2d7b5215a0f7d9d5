/*
 * Filters log lines by switch, level and caller, then formats the remaining ones and passes them
 * to the installed sink or to standard error. The filters run first, so a dropped line costs no
 * name demangling.
 */
#include "tindrel/utils/Debugger.hpp"

#include <cstdio>
#include <fmt/format.h>

#include "platform/runtime/Object.hpp"

namespace tindrel::utils {

namespace {
Debugger::Sink& sink()
{
    // Created on first use, so the sink also works when called during the start-up of other static
    // objects.
    static Debugger::Sink s;
    return s;
}
} // namespace

void Debugger::setSink(Sink s)
{
    sink() = std::move(s);
}

std::string Debugger::shortNameOf(const Caller& caller)
{
    if (!caller.type)
        return "null";
    return platform::runtime::shortName(platform::runtime::demangle(caller.type->name()));
}

void Debugger::log(const Caller& caller, const std::string& text, const std::string& level)
{
    if (!enabled)
        return;
    if (verbosity == VERBOSITY_ERROR && level != LEVEL_ERROR)
        return;
    if (verbosity == VERBOSITY_WARNING && level != LEVEL_WARNING && level != LEVEL_ERROR)
        return;
    // Only the identity counts: a filter set to a class caller does not let through lines logged
    // by its instances.
    if (specificCaller && !(*specificCaller == caller))
        return;
    const std::string line = "[" + level + "][" + shortNameOf(caller) + "] " + text;
    if (sink())
        sink()(line);
    else {
        // Whole bytes: a text may hold NUL characters, and the line must not stop at them.
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

std::optional<std::string> Debugger::memoryHashOfAddress(const void* object)
{
    if (!object)
        return std::nullopt;
    return fmt::format("@{:x}", reinterpret_cast<std::uintptr_t>(object));
}

} // namespace tindrel::utils
