#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tindrel::core {

/// One file of the asset cache: fetched from baseUrl followed by path, kept under path in the
/// catalog and in the storage folder, and loaded from cachedPath once it has been cached.
struct CacheItem {
    explicit CacheItem(std::string path = "", std::string baseUrl = "", std::int32_t size = 0, std::string version = "")
        : baseUrl(std::move(baseUrl)), path(std::move(path)), size(size), version(std::move(version))
    {
    }

    std::string baseUrl;
    std::string path;
    std::optional<std::string> cachedPath;
    std::int32_t size;
    std::string version;

    bool operator==(const CacheItem&) const = default;
};

} // namespace tindrel::core
