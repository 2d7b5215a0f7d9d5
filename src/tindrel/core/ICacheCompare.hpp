#pragma once
#include "tindrel/core/CacheItem.hpp"

namespace tindrel::core {

/// Decides whether a stored copy is out of date: -1 means it is fetched again, 0 and 1 that it stays.
class ICacheCompare {
public:
    virtual ~ICacheCompare() = default;
    virtual int compare(const CacheItem& cachedItem, const CacheItem& newItem) const = 0;
};

} // namespace tindrel::core
