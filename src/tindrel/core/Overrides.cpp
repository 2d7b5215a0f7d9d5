/*
 * Keeps values by id in one map, where a stored null and a missing id read the same.
 */
#include "tindrel/core/Overrides.hpp"

namespace tindrel::core {

using platform::runtime::Value;

void Overrides::setOverrides(Value overrides)
{
    _overrides = overrides.isMap() ? std::move(overrides) : Value::map();
}

void Overrides::setOverride(const std::string& id, Value value, bool clear)
{
    if (clear)
        _overrides.asMap().erase(id);
    else
        _overrides.set(id, std::move(value));
}

bool Overrides::getOverride(const std::string& id, Result& result) const
{
    result.value = _overrides.get(id);
    // A stored false or 0 still counts as set.
    return !result.value.isNull();
}

} // namespace tindrel::core
