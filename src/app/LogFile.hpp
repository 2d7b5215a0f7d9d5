#pragma once
#include <filesystem>
#include <fstream>
#include <string>

namespace app {

/// The engine's log written to a file, so that a player can attach it to a bug report: the
/// file is created, or emptied, when this is made, and every line is written out at once, so a
/// run that ends badly keeps the lines before its end. While it lives it is the logger's sink;
/// made with alsoToStandardError, the lines go to standard error too. The logger gets its
/// standard-error sink back when it goes.
class LogFile {
public:
    /// The file's name in the application storage folder.
    static inline const std::string FILE_NAME = "rivetfall.log";

    /// Throws platform::runtime::Error "Could not write PATH: it is a folder" for a folder in
    /// the file's place, and "Could not write PATH" when it cannot be created.
    LogFile(const std::filesystem::path& path, bool alsoToStandardError);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    void write(const std::string& line);

    std::ofstream _out;
    bool _alsoToStandardError;
};

} // namespace app
