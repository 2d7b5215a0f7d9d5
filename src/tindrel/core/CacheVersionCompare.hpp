#pragma once
#include "tindrel/core/ICacheCompare.hpp"

namespace tindrel::core {

/// The game's comparison of cache versions such as "1.0.392r3": the texts are split at every
/// "." and "r" and walked along the cached version's parts.
class CacheVersionCompare : public ICacheCompare {
public:
    int compare(const CacheItem& cachedItem, const CacheItem& newItem) const override;
    static int compareVersions(const std::string& cached, const std::string& fresh);
};

} // namespace tindrel::core
