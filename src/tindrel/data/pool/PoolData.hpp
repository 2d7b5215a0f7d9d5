#pragma once
#include <string>
#include <vector>

#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/pool/PoolEntry.hpp"

namespace tindrel::data::pool {

/// A weighted pool as a static-data record: its entries, built (conditions included) when the
/// data file is loaded. The data is a list of entries, or a map whose values are entries.
class PoolData : public StaticData {
public:
    PoolData(std::string key, platform::runtime::Value data);

    const std::vector<PoolEntry>& entries() const { return _entries; }
    /// Entries whose weight is not 0 (negative ones count; conditions are not asked).
    std::int32_t getNumAvailableEntries() const;
    /// Whether the first entry of that id in any loaded pool (store order) has a weight other than 0.
    static bool isEntryAvailable(const std::string& id);

    std::string qualifiedClassName() const override { return "com.quorvane.tindrel.data.pool::PoolData"; }

private:
    std::vector<PoolEntry> _entries;
};

} // namespace tindrel::data::pool
