/*
 * Orders two version texts by the whole numbers at the same position, walking the cached text's
 * parts; identical texts are settled before any splitting.
 */
#include "tindrel/core/CacheVersionCompare.hpp"

#include <charconv>
#include <string>
#include <vector>

namespace tindrel::core {

namespace {

std::vector<std::string> splitParts(const std::string& version)
{
    // Starting with one empty part keeps back() valid, and an empty text gives one empty part.
    // "1.0.392r3" gives "1", "0", "392" and "3".
    std::vector<std::string> parts(1);
    for (const char c : version) {
        if (c == '.' || c == 'r')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

/// The whole number a part reads as; 0 for anything else.
long long valueOf(const std::string& part)
{
    long long value = 0;
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, value);
    // The number must use up the whole part, so "3b", an empty part and an overflowing number read
    // as 0.
    return ec == std::errc() && ptr == end ? value : 0;
}

} // namespace

int CacheVersionCompare::compare(const CacheItem& cachedItem, const CacheItem& newItem) const
{
    return compareVersions(cachedItem.version, newItem.version);
}

int CacheVersionCompare::compareVersions(const std::string& cached, const std::string& fresh)
{
    if (cached == fresh)
        return 0;
    const auto cachedParts = splitParts(cached);
    const auto newParts = splitParts(fresh);
    for (std::size_t i = 0; i < cachedParts.size(); ++i) {
        if (newParts.size() < i)
            return 1;
        const long long cachedValue = valueOf(cachedParts[i]);
        // A part the new version lacks counts as 0, so cached "1.0" equals new "1".
        const long long newValue = i < newParts.size() ? valueOf(newParts[i]) : 0;
        if (cachedValue < newValue)
            return -1;
        if (i + 1 == cachedParts.size() && cachedValue == newValue)
            return 0;
    }
    return -1;
}

} // namespace tindrel::core
