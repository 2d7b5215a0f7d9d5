/*
 * Provides an install id that survives restarts by storing it in a small file. uuid() takes the
 * cached id, else the one in the file, else has newUuid() generate and write one. The file is a
 * two-byte length, high byte first, followed by a JSON map with the id; encode() writes this form
 * and readFile() checks it. Content that cannot be used counts as no id, while a failed write
 * throws.
 */
#include "tindrel/utils/LocalUUID.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "platform/runtime/Value.hpp"

namespace tindrel::utils {

namespace {

std::filesystem::path filePath(const std::string& storageDirectory)
{
    return std::filesystem::path(storageDirectory) / LocalUUID::INSTALL_FILE_NAME;
}

/// A version 4 (random) UUID in its lower-case text form, all 122 random bits from the
/// system's random source.
std::string randomUuid()
{
    std::uint8_t bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        // The call may deliver fewer bytes than asked for, so the loop goes on from where it
        // stopped; an interrupted call is simply repeated.
        const ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw platform::runtime::Error(std::string("No random bytes for the install id: ") + std::strerror(errno));
        filled += static_cast<std::size_t>(got);
    }
    // The high four bits become the version, 0xAB turning into 0x4B; in byte 8 the top two bits
    // become the variant, 0xFF turning into 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += fmt::format("{:02x}", bytes[i]);
    }
    return text;
}

// The largest file of the format, a 16-bit length and that many bytes, is one the limit takes.
static_assert(platform::runtime::SizeLimit::INSTALL_FILE.maxBytes >= 2 + 0xFFFF);

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::string bytes;
    try {
        bytes = platform::runtime::LocalFile::read(path, platform::runtime::SizeLimit::INSTALL_FILE);
    } catch (const platform::runtime::LocalFile::Unreadable&) {
        return std::nullopt;
    }
    if (bytes.size() < 2)
        return std::nullopt;
    // The casts keep bytes above 0x7F from turning negative where char is signed. Bytes 0x01 and
    // 0x2C give 300.
    const std::size_t length = (static_cast<std::uint8_t>(bytes[0]) << 8) | static_cast<std::uint8_t>(bytes[1]);
    // A file cut short is rejected, while bytes beyond the stated length are ignored.
    if (bytes.size() - 2 < length)
        return std::nullopt;
    try {
        const auto record = platform::runtime::Value::parse(std::string_view(bytes).substr(2, length),
                                                            platform::runtime::SizeLimit::INSTALL_FILE);
        if (!record.isMap())
            return std::nullopt;
        const auto id = record.get("id");
        if (!id.isString() || id.asString().empty())
            return std::nullopt;
        return id.asString();
    } catch (const platform::runtime::Error&) {
        return std::nullopt;
    }
}

} // namespace

std::string LocalUUID::encode(const std::string& id)
{
    const std::string json = platform::runtime::Value::map({{"id", id}}).dump();
    std::string bytes;
    // Two bytes hold lengths up to 65535, so the JSON text must not be longer.
    bytes += static_cast<char>((json.size() >> 8) & 0xFF);
    bytes += static_cast<char>(json.size() & 0xFF);
    return bytes + json;
}

std::optional<std::string> LocalUUID::savedUuid(const std::string& storageDirectory)
{
    // The cache is not tied to a directory: once filled, it answers for every directory until
    // clearCache(). A miss is not remembered, so the next call reads the file again.
    if (!s_cache)
        s_cache = readFile(filePath(storageDirectory));
    return s_cache;
}

std::string LocalUUID::newUuid(const std::string& storageDirectory)
{
    const std::string id = randomUuid();
    const auto path = filePath(storageDirectory);
    std::error_code ignored;
    // An error here needs no check of its own, since opening the file then fails and is reported
    // below.
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (std::filesystem::is_directory(path, ignored))
        throw platform::runtime::Error("Could not write " + path.string() + ": it is a folder");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = encode(id);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check that follows also catches errors that appear only
    // then.
    out.close();
    if (!out)
        throw platform::runtime::Error("Could not write " + path.string());
    // Cached only after the write succeeded, so a failed write does not leave behind an id that
    // would be gone after a restart.
    s_cache = id;
    return id;
}

std::string LocalUUID::uuid(const std::string& storageDirectory)
{
    if (auto saved = savedUuid(storageDirectory))
        return *saved;
    return newUuid(storageDirectory);
}

void LocalUUID::clearCache() { s_cache.reset(); }

} // namespace tindrel::utils
