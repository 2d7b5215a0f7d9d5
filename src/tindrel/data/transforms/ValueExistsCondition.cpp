/*
 * Tests one top-level member of a data object against a fixed value.
 */
#include "tindrel/data/transforms/ValueExistsCondition.hpp"

namespace tindrel::data::transforms {

using platform::runtime::Value;

ValueExistsCondition::ValueExistsCondition(std::string key, Value value) : _key(std::move(key)), _value(std::move(value))
{
}

bool ValueExistsCondition::isSatisfied(const Value& data) const
{
    // The has() test keeps a missing key from passing as null when the expected value is null.
    return data.isMap() && data.has(_key) && Value::looseEquals(data.get(_key), _value);
}

} // namespace tindrel::data::transforms
