#include "tindrel/core/CachePaths.hpp"

#include <algorithm>

namespace tindrel::core {

namespace fs = std::filesystem;

namespace {

/// The place a path names on disk: its longest part that exists, with every symbolic link in it
/// resolved, and the rest as written. None when that part does not resolve (a link to nowhere).
std::optional<fs::path> resolved(const fs::path& path)
{
    std::error_code ec;
    fs::path existing = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return std::nullopt;
    fs::path rest;
    // symlink_status sees a link itself, so a link that leads nowhere counts as existing here
    // and then fails to resolve.
    while (!fs::exists(fs::symlink_status(existing, ec)) && existing.has_relative_path()) {
        rest = rest.empty() ? existing.filename() : existing.filename() / rest;
        existing = existing.parent_path();
    }
    fs::path place = fs::canonical(existing, ec);
    if (ec)
        return std::nullopt;
    if (!rest.empty())
        place /= rest;
    return place;
}

/// Whether the place lies strictly below the folder, both already resolved.
bool isBelow(const fs::path& folder, const fs::path& place)
{
    auto f = folder.begin();
    auto p = place.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end())
            break; // a trailing separator
        if (p == place.end() || *f != *p)
            return false;
    }
    return p != place.end();
}

} // namespace

bool CachePaths::isSafeRelativePath(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    // Either separator, whatever the platform: a path from a catalog may come from anywhere.
    if (path.front() == '/' || path.front() == '\\' || path.find(':') == 1)
        return false;
    const fs::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return false;
    std::string step;
    bool named = false;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (step == "..")
                return false;
            if (!step.empty() && step != ".")
                named = true;
            step.clear();
        } else {
            step += path[i];
        }
    }
    return named;
}

bool CachePaths::writesInside(const fs::path& folder, const std::string& path)
{
    if (!isSafeRelativePath(path))
        return false;
    const fs::path file = (folder / path).lexically_normal();
    if (!file.has_filename())
        return false; // "data/" names a folder
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec)))
        return false;
    const auto base = resolved(folder);
    const auto parent = resolved(file.parent_path());
    return base && parent && isBelow(*base, *parent / file.filename());
}

std::string CachePaths::fileAddress(const fs::path& file)
{
    return "file://" + fs::absolute(file).lexically_normal().generic_string();
}

std::optional<fs::path> CachePaths::localFileOf(const std::string& address)
{
    if (address.rfind("file://", 0) == 0)
        return fs::path(address.substr(7));
    if (address.find("://") != std::string::npos)
        return std::nullopt;
    return fs::path(address);
}

bool CachePaths::isInside(const fs::path& folder, const fs::path& file)
{
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder), ec);
    if (ec)
        return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(file), ec);
    if (ec)
        return false;
    return isBelow(base, target);
}

void CachePaths::moveReplacing(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return;
    // Another file system: copy beside the destination, then rename over it.
    fs::path part = to;
    part += ".part";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing);
    fs::rename(part, to);
    fs::remove(from);
}

} // namespace tindrel::core
