#include "tindrel/core/CachePaths.hpp"

#include <algorithm>

namespace tindrel::core {

namespace fs = std::filesystem;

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
    auto b = base.begin();
    auto t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty() && std::next(b) == base.end())
            break; // a trailing separator
        if (t == target.end() || *b != *t)
            return false;
    }
    return t != target.end();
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
