/*
 * Unpacks a zip archive held in memory into a list of named contents and answers lookups from that
 * list. Both constructors go through open(), which checks all names for nested archives, then
 * reads the entries one by one while charging each chunk to a budget. Once it returns, the archive
 * is closed and the given bytes are no longer needed. A DataError anywhere in this abandons the
 * construction, so no partly read archive is ever handed out.
 */
#include "tindrel/core/ZipAsset.hpp"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/runtime/Error.hpp"
#include "tindrel/core/Asset.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::core {

using platform::runtime::DataError;

namespace {

std::string baseName(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Closes the archive without writing anything back, on normal return and on every exception.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

/// Whether the game would open a file of that name as an archive again.
bool isArchiveName(const std::string& name)
{
    std::string lower = name;
    // Lower case makes "B.ZIP" count as well. The parameter is unsigned because tolower is
    // undefined for negative character values.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Asset::extensionOf(lower) == "zip";
}

// Copies the message before releasing the error, which may own the text; the error must not be
// used afterwards.
std::string reasonOf(zip_error_t& error)
{
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return reason;
}

} // namespace

bool ZipAsset::isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.size() > 1 && name[1] == ':')
        return false; // a drive letter
    std::size_t start = 0;
    // Splits at both kinds of slash and compares whole parts, so "a/../b" and "a\..\b" are refused
    // while "a..b" passes.
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

void ZipAsset::UnpackBudget::take(std::size_t bytes)
{
    _unpacked += bytes;
    // With a limit of 256 the sum may reach 268435456 bytes, and one more throws. The excess stays
    // counted, so a shared budget remains exhausted for the archives after it.
    if (_unpacked > _limitMiB * 1024 * 1024)
        throw DataError("Invalid zip archive: larger than " + std::to_string(_limitMiB) + " MiB unpacked");
}

ZipAsset::ZipAsset(const std::string& bytes, std::string folder) : _folder(std::move(folder))
{
    UnpackBudget own;
    open(bytes, own);
}

ZipAsset::ZipAsset(const std::string& bytes, std::string folder, UnpackBudget& budget) : _folder(std::move(folder))
{
    open(bytes, budget);
}

void ZipAsset::open(const std::string& bytes, UnpackBudget& budget)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source does not own the buffer, which outlives the archive: everything is read here.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source)
        throw DataError("Invalid zip archive: " + reasonOf(error));
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it and frees it.
        zip_source_free(source);
        throw DataError("Invalid zip archive: " + reasonOf(error));
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // Every name first: an archive of archives is refused before anything is unpacked, since
    // each archive inside would be opened again, and each of those again, without end.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (name && isArchiveName(name))
            throw DataError(std::string("Invalid zip archive: archive inside an archive: ") + name);
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw DataError(std::string("Invalid zip archive: ") + zip_strerror(archive.get()));
        const std::string name = stat.name;
        if (name.ends_with('/'))
            continue;
        if (!isSafeEntryName(name)) {
            utils::Debugger::logWarning(this, "Refusing zip entry outside its folder: " + name);
            continue;
        }
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0),
                                                             zip_fclose);
        if (!file)
            throw DataError("Invalid zip archive: " + name + ": " + zip_strerror(archive.get()));
        std::string content;
        char buffer[16384];
        for (;;) {
            const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
            if (read < 0)
                throw DataError("Invalid zip archive: " + name + ": " + zip_file_strerror(file.get()));
            if (read == 0)
                break;
            // Charged for bytes really read, at most 16384 at a time, and before they are
            // appended, so the content never grows past the limit.
            budget.take(static_cast<std::size_t>(read));
            content.append(buffer, static_cast<std::size_t>(read));
        }
        _files.push_back({name, std::move(content)});
    }
}

// Looks for the exact path below the folder first: with folder "a/", the name "a/b/c.mp3" matches
// the entry "b/c.mp3". Failing that, it compares only the last path part, and the first such file
// in archive order wins. The pointer refers into _files.
const ZipAsset::File* ZipAsset::find(const std::string& name) const
{
    if (name.starts_with(_folder)) {
        const std::string inside = name.substr(_folder.size());
        for (const File& file : _files)
            if (file.name == inside)
                return &file;
    }
    const std::string base = baseName(name);
    for (const File& file : _files)
        if (baseName(file.name) == base)
            return &file;
    return nullptr;
}

std::string ZipAsset::getContentAsByteArray(const std::string& name) const
{
    const File* file = find(name);
    // A missing file and an empty one both give an empty string.
    return file ? file->content : std::string();
}

std::shared_ptr<XmlContent> ZipAsset::getContentAsXML(const std::string& name) const
{
    // A missing name therefore ends in the DataError that XmlContent throws for text without a
    // root element.
    return std::make_shared<XmlContent>(getContentAsByteArray(name));
}

} // namespace tindrel::core
