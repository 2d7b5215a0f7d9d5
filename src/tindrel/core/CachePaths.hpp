#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tindrel::core {

/// The asset cache's handling of paths that come from outside (catalog entries, item paths):
/// nothing named by them may lie outside the folder it belongs in.
struct CachePaths {
    /// A relative path with at least one name and no step up to a parent folder.
    static bool isSafeRelativePath(const std::string& path);
    /// The address form of a stored file that the bulk loader opens ("file://" and the absolute path).
    static std::string fileAddress(const std::filesystem::path& file);
    /// The local file of a "file://" address or a plain path; none for other addresses.
    static std::optional<std::filesystem::path> localFileOf(const std::string& address);
    /// Whether a file written at the relative path under the folder lands inside it on disk: the
    /// path is safe, the folder it goes in resolves, through any symbolic links already standing
    /// there, to a place inside the resolved folder, and the file itself is no symbolic link
    /// (a write would go wherever it points).
    static bool writesInside(const std::filesystem::path& folder, const std::string& path);
    /// Whether the file lies inside the folder (after resolving "." and "..").
    static bool isInside(const std::filesystem::path& folder, const std::filesystem::path& file);
    /// Moves a file over any file at the destination, creating folders; copies across file
    /// systems. The destination is replaced in one step, so it is either the old or the new file.
    static void moveReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
};

} // namespace tindrel::core
