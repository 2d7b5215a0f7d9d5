#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/data/pool/PoolData.hpp"
#include "tindrel/utils/Random.hpp"

namespace tindrel::data::pool {

/// Draws one id by weight among the entries of a pool whose conditions hold and whose weight
/// is above 0. Keeps no state between draws. Neither the data nor the random source is owned;
/// both must outlive the pool.
class Pool {
public:
    Pool(const PoolData& data, utils::IRandom& random) : _data(data), _random(random) {}
    virtual ~Pool() = default;

    /// Throws Error when no entry is available.
    std::string getRandomEntryId();
    std::vector<std::string> getAllAvailableEntryIds();
    std::vector<std::string> getAllEntryIds() const;

protected:
    virtual bool areConditionsMet(const PoolEntry& entry);
    virtual std::string getWeightedEntryId(const std::vector<const PoolEntry*>& entries);
    virtual double getEntryWeight(const PoolEntry& entry) { return entry.weight(); }

private:
    std::vector<const PoolEntry*> availableEntries();

    const PoolData& _data;
    utils::IRandom& _random;
};

} // namespace tindrel::data::pool
