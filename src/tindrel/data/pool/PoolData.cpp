/*
 * Turns the raw record of a pool into entries once, at construction; the queries then read only
 * the stored weights. The availability lookup spans every pool in the static data store rather
 * than one object.
 */
#include "tindrel/data/pool/PoolData.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace tindrel::data::pool {

using platform::runtime::Value;

namespace {

PoolEntry makeEntry(const std::string& poolKey, const Value& entry)
{
    if (!entry.get("id").isString())
        throw platform::runtime::Error("Pool entry without an id in pool [" + poolKey + "].");
    auto conditions = condition::Condition::createAll(entry.get("conditions"));
    const Value weight = entry.get("weight");
    // A missing or null weight becomes 1, while an explicit 0 stays 0 and makes the entry
    // unavailable.
    const auto w = weight.isNull() ? 1 : static_cast<std::int32_t>(weight.toInt());
    return PoolEntry(entry.get("id").asString(), std::move(conditions), w);
}

} // namespace

// The base gets copies because the body still reads both arguments. Data that is neither list nor
// map leaves the pool empty.
PoolData::PoolData(std::string key, Value data) : StaticData(key, data)
{
    if (data.isList()) {
        for (const auto& entry : data.asList())
            _entries.push_back(makeEntry(key, entry));
    } else if (data.isMap()) {
        // The map's own names are dropped; an entry is known by its "id" member.
        for (const auto& [name, entry] : data.asMap())
            _entries.push_back(makeEntry(key, entry));
    }
}

// Weights 1, 0 and -2 give 2.
std::int32_t PoolData::getNumAvailableEntries() const
{
    std::int32_t n = 0;
    for (const auto& e : _entries)
        if (e.weight() != 0)
            ++n;
    return n;
}

bool PoolData::isEntryAvailable(const std::string& id)
{
    const auto pools = StaticDataManager::instance().getAllAsArray<PoolData>();
    if (!pools)
        return false;
    // The first match decides: weight 0 in an earlier pool answers false even if a later pool
    // gives that id weight 5.
    for (const auto& pool : *pools)
        for (const auto& e : pool->entries())
            if (e.id() == id)
                return e.weight() != 0;
    return false;
}

} // namespace tindrel::data::pool
