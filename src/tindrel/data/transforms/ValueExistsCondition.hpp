#pragma once
#include <string>

#include "tindrel/data/transforms/IDataCondition.hpp"

namespace tindrel::data::transforms {

/// Holds when the data object has a top-level member of that key whose value loosely equals
/// the given value (a number equals its decimal text).
class ValueExistsCondition : public IDataCondition {
public:
    ValueExistsCondition(std::string key, platform::runtime::Value value);
    bool isSatisfied(const platform::runtime::Value& data) const override;

private:
    std::string _key;
    platform::runtime::Value _value;
};

} // namespace tindrel::data::transforms
