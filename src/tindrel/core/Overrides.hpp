#pragma once
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::core {

/// Named switches that scripted content sets and code consults ("startScreen", "blockInput",
/// ...). Each owner keeps its own instance; the map holds any value per id.
class Overrides {
public:
    /// What getOverride found: the stored value, or null.
    struct Result {
        platform::runtime::Value value;
    };

    Overrides() : _overrides(platform::runtime::Value::map()) {}

    /// The map itself (shared, not a copy).
    const platform::runtime::Value& overrides() const { return _overrides; }
    /// Replaces the whole map; anything that is not a map (null included) installs an empty one.
    void setOverrides(platform::runtime::Value overrides);

    /// With clear set, removes the id (value ignored); otherwise stores value under the id.
    void setOverride(const std::string& id, platform::runtime::Value value, bool clear = false);
    /// Writes the stored value (or null) into result and returns whether it is not null.
    bool getOverride(const std::string& id, Result& result) const;

private:
    platform::runtime::Value _overrides;
};

} // namespace tindrel::core
