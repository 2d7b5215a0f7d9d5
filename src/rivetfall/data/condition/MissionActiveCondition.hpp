#pragma once
#include <string>

#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data::condition {

/// Holds when the mission run last begun is of the mission "missionId". The run stays after its
/// mission ends, until the next one begins; without "missionId" it never holds.
class MissionActiveCondition : public tindrel::data::condition::Condition {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data.condition";
    explicit MissionActiveCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionActiveCondition"; }
    bool isSatisfied() override;
};

} // namespace rivetfall::data::condition
