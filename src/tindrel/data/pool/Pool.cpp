/*
 * Picks ids from a pool by weight. A draw first gathers the entries that pass areConditionsMet,
 * asking their conditions afresh, then hands them to getWeightedEntryId; subclasses can replace
 * the filter, the weight or the draw.
 */
#include "tindrel/data/pool/Pool.hpp"

#include "platform/runtime/Error.hpp"

namespace tindrel::data::pool {

bool Pool::areConditionsMet(const PoolEntry& entry)
{
    for (const auto& c : entry.conditions())
        if (!c->isSatisfied())
            return false;
    return entry.weight() > 0;
}

std::vector<const PoolEntry*> Pool::availableEntries()
{
    std::vector<const PoolEntry*> out;
    for (const auto& e : _data.entries())
        if (areConditionsMet(e))
            out.push_back(&e);
    return out;
}

std::string Pool::getRandomEntryId()
{
    return getWeightedEntryId(availableEntries());
}

std::string Pool::getWeightedEntryId(const std::vector<const PoolEntry*>& entries)
{
    if (entries.empty())
        throw platform::runtime::Error("No entry of pool [" + _data.key() + "] is available for a draw.");
    double total = 0;
    for (const auto* e : entries)
        total += getEntryWeight(*e);
    double r = _random.nextDouble() * total;
    for (const auto* e : entries) {
        // Each entry takes a stretch of the range as long as its weight. With weights 1 and 3 and
        // a random 0.5, r starts at 2, falls to 1, then to -2, so the second entry wins.
        r -= getEntryWeight(*e);
        if (r < 0)
            return e->id();
    }
    return entries.back()->id(); // rounding at the very end of the range
}

std::vector<std::string> Pool::getAllAvailableEntryIds()
{
    std::vector<std::string> out;
    for (const auto* e : availableEntries())
        out.push_back(e->id());
    return out;
}

std::vector<std::string> Pool::getAllEntryIds() const
{
    std::vector<std::string> out;
    for (const auto& e : _data.entries())
        out.push_back(e.id());
    return out;
}

} // namespace tindrel::data::pool
