#pragma once
#include <optional>
#include <string>

namespace tindrel::utils {

/// The per-install id, kept in "install.dat" in the application storage folder: a big-endian
/// 16-bit byte length N followed by N bytes of `{"id":"<uuid>"}`. The id read or written first
/// is kept for the rest of the run.
class LocalUUID {
public:
    static inline const std::string INSTALL_FILE_NAME = "install.dat";

    /// The stored id, or none when the file is missing, cannot be read, holds no JSON object
    /// or has no text "id".
    static std::optional<std::string> savedUuid(const std::string& storageDirectory);
    /// Makes a new random id, writes the file (created or replaced) and keeps the id.
    /// Throws Error when the file cannot be written.
    static std::string newUuid(const std::string& storageDirectory);
    /// The stored id, or a new one written in its place when there is none.
    static std::string uuid(const std::string& storageDirectory);
    /// Forgets the kept id, so the next call reads the file again (tests and restarts).
    static void clearCache();

    /// The file's bytes for an id.
    static std::string encode(const std::string& id);

private:
    static inline std::optional<std::string> s_cache;
};

} // namespace tindrel::utils
