#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tindrel/data/condition/Condition.hpp"

namespace tindrel::data::pool {

/// One entry of a weighted pool: the id it yields, the conditions that must all hold for it
/// to take part in a draw, and its weight.
class PoolEntry {
public:
    PoolEntry(std::string id, std::vector<std::shared_ptr<condition::Condition>> conditions, std::int32_t weight)
        : _id(std::move(id)), _conditions(std::move(conditions)), _weight(weight)
    {
    }
    const std::string& id() const { return _id; }
    const std::vector<std::shared_ptr<condition::Condition>>& conditions() const { return _conditions; }
    std::int32_t weight() const { return _weight; }

private:
    std::string _id;
    std::vector<std::shared_ptr<condition::Condition>> _conditions;
    std::int32_t _weight;
};

} // namespace tindrel::data::pool
