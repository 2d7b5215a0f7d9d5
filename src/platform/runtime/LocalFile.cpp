/*
 * Opens a path, examines the open descriptor and returns the content as a string, turning each
 * failure into Unreadable with a short reason. Regular files are measured and read in one request;
 * other kinds are read in chunks and checked as they grow. Measuring the descriptor instead of the
 * path ensures that the file measured is the file read.
 */
#include "platform/runtime/LocalFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform::runtime {

namespace {

std::string systemReason(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return "no such file";
    return std::generic_category().message(error);
}

std::string tooLarge(std::uint64_t size, const SizeLimit& limit)
{
    return fmt::format("it is {} bytes, more than the {} {} may have", size, limit.maxBytes, limit.what);
}

/// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

/// Reads up to `count` bytes into `out` from its current end; false on a read error. Stops
/// early at the end of the file.
bool readInto(int fd, std::string& out, std::size_t count)
{
    const std::size_t start = out.size();
    out.resize(start + count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, out.data() + start + done, count - done);
        // A signal interrupted the read before any data arrived, so the same request is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // A read may deliver less than asked, so the loop continues from where it stopped.
        done += static_cast<std::size_t>(got);
    }
    // Drops the unfilled tail, so the string's length equals the bytes really read.
    out.resize(start + done);
    return true;
}

} // namespace

std::string LocalFile::read(const std::filesystem::path& path, const SizeLimit& limit)
{
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throw Unreadable(path, systemReason(errno));
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        throw Unreadable(path, systemReason(errno));
    if (S_ISDIR(status.st_mode))
        throw Unreadable(path, "it is a folder");
    std::string bytes;
    if (S_ISREG(status.st_mode)) {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        if (size > limit.maxBytes)
            throw Unreadable(path, tooLarge(size, limit));
        // A file that grows meanwhile is read as it was when measured.
        if (!readInto(file.fd, bytes, static_cast<std::size_t>(size)))
            throw Unreadable(path, systemReason(errno));
        return bytes;
    }
    constexpr std::size_t CHUNK = 64 * 1024;
    for (;;) {
        const std::size_t before = bytes.size();
        if (!readInto(file.fd, bytes, CHUNK))
            throw Unreadable(path, systemReason(errno));
        // Checking after each chunk keeps the excess held in memory to at most one chunk.
        if (bytes.size() > limit.maxBytes)
            throw Unreadable(path, fmt::format("it is more than the {} bytes {} may have", limit.maxBytes, limit.what));
        // A short chunk marks the end: 150,000 bytes arrive as 65,536, 65,536 and 18,928. An exact
        // multiple of the chunk size takes one more, empty round.
        if (bytes.size() - before < CHUNK)
            return bytes;
    }
}

} // namespace platform::runtime
