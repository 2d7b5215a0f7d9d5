#pragma once
#include <filesystem>
#include <string>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/SizeLimit.hpp"

namespace platform::runtime {

/// Reading a whole local file: its size is taken first and the bytes come in one read, so a
/// file larger than its kind may be is refused before any of it is read, and a folder in the
/// file's place is named as one.
class LocalFile {
public:
    /// A file that cannot be read. The message is "Cannot read PATH: REASON"; reason() alone
    /// serves callers that name the file in their own words.
    class Unreadable : public DataError {
    public:
        Unreadable(const std::filesystem::path& path, std::string reason)
            : DataError("Cannot read " + path.string() + ": " + reason), _reason(std::move(reason))
        {
        }
        /// "no such file", "it is a folder", "it is 1610612736 bytes, more than the 16777216 a
        /// data file may have", or the system's text for another failure.
        const std::string& reason() const { return _reason; }

    private:
        std::string _reason;
    };

    /// The file's bytes; throws Unreadable when it is missing, a folder, larger than the limit,
    /// or cannot be read. A pipe or device, whose size is not known beforehand, is read until
    /// its end or until it passes the limit.
    static std::string read(const std::filesystem::path& path, const SizeLimit& limit);
};

} // namespace platform::runtime
