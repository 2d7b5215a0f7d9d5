#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"

namespace app {

/// No content folder where the game looks for one; the text names every place looked at.
class ContentNotFoundError : public platform::runtime::Error {
  public:
    using Error::Error;
};

/// Where the game's files are when the command line names no folder: found from the running
/// executable's own folder, so that the game runs from wherever it was built or installed.
/// First the build tree's content folder, at the place the build writes it relative to the
/// executable; then the installed one, `<prefix>/share/rivetfall/content` beside
/// `<prefix>/bin/rivetfall`. Nothing absolute of the machine that built the game is kept.
class ContentFolder {
  public:
    /// The folders looked at for an executable in `executableFolder`, in order.
    static std::vector<std::filesystem::path> candidates(const std::filesystem::path& executableFolder);
    /// The first candidate that is a folder. Throws ContentNotFoundError
    /// "No content folder found; looked in [A] and [B]. Name one with --content DIR".
    static std::filesystem::path find(const std::filesystem::path& executableFolder);
    /// The folder of the running executable. Throws platform::runtime::Error
    /// "The executable's own folder is unknown: " and the reason when the system does not tell.
    static std::filesystem::path executableFolder();
};

} // namespace app
