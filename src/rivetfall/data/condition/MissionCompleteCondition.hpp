#pragma once
#include <cstdint>
#include <string>

#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data::condition {

/// Holds when the player's record of "missionId" has exactly no wins for a "completeCount" of 0, and at least "completeCount" wins otherwise; an unknown mission never holds.
class MissionCompleteCondition : public tindrel::data::condition::Condition {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.condition";
    explicit MissionCompleteCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionCompleteCondition"; }
    bool isSatisfied() override;
};

} // namespace rivetfall::data::condition
