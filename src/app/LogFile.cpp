/*
 * Takes the debugger's lines into a file, and to standard error when asked: the constructor opens
 * the file and installs a sink that calls write(), and the destructor removes that sink.
 */
#include "app/LogFile.hpp"

#include <cstdio>

#include "platform/runtime/Error.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace app {

using tindrel::utils::Debugger;

LogFile::LogFile(const std::filesystem::path& path, bool alsoToStandardError)
    : _alsoToStandardError(alsoToStandardError)
{
    std::error_code ignored;
    // With the error code this check does not throw; a path it cannot examine goes on to the open
    // below.
    if (std::filesystem::is_directory(path, ignored))
        throw platform::runtime::Error("Could not write " + path.string() + ": it is a folder");
    _out.open(path, std::ios::binary | std::ios::trunc);
    if (!_out)
        throw platform::runtime::Error("Could not write " + path.string());
    // Installed last, because the sink captures this: a constructor that throws leaves none
    // behind.
    Debugger::setSink([this](const std::string& line) { write(line); });
}

LogFile::~LogFile()
{
    Debugger::setSink(nullptr);
}

void LogFile::write(const std::string& line)
{
    // Whole bytes: a text may hold NUL characters, and the line must not stop at them.
    _out.write(line.data(), static_cast<std::streamsize>(line.size()));
    _out.put('\n');
    _out.flush();
    if (_alsoToStandardError) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

} // namespace app
