#pragma once
#include <string>

#include "tindrel/utils/Debugger.hpp"

namespace tindrel::extensions {

/// The debug trace the extension wrappers write their short lines to: each line goes to the
/// engine's log.
class DebugTrace {
  public:
    static void write(const std::string& line)
    {
        utils::Debugger::log(utils::Debugger::classCaller<DebugTrace>(), line);
    }
};

} // namespace tindrel::extensions
