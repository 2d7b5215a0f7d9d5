#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data::reward {

/// The base of the mission rewards that mission and step data describe: built from its data
/// record and a list of invalidating condition descriptors (or null), worth `value` bot bucks,
/// and available while none of those conditions holds. The kinds read their own keys; the
/// reward owns its conditions.
class MissionReward : public platform::runtime::Object {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.reward";

    MissionReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions);

    std::string analyticsSource = "mission";
    std::optional<std::string> analyticsSubSource;

    virtual std::int32_t value() const { return _value; }
    /// True while no invalidating condition holds.
    virtual bool isAvailable();

protected:
    std::vector<std::shared_ptr<tindrel::data::condition::Condition>> _invalidateConditions;
    std::int32_t _value = 0;
};

} // namespace rivetfall::data::reward
