#pragma once
#include <string>
#include <vector>

#include "tindrel/utils/Debugger.hpp"

namespace tindrel::testing {

/// Collects every log line written while it exists, with logging switched fully on; restores
/// the standard sink and settings afterwards.
class LogCapture {
public:
    LogCapture()
    {
        utils::Debugger::enabled = true;
        utils::Debugger::verbosity = utils::Debugger::VERBOSITY_ALL;
        utils::Debugger::specificCaller.reset();
        utils::Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { utils::Debugger::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

} // namespace tindrel::testing
