#pragma once
#include <string>

#include "rivetfall/data/condition/behaviour/BehaviourComparison.hpp"

namespace rivetfall::data::condition::behaviour {

/// Holds when the count of active bombs on the board of the robot the owner fights (-1 without
/// such a robot or board) compares true with "value".
class BombCountCondition : public BehaviourComparison {
  public:
    explicit BombCountCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::BombCountCondition"; }

  protected:
    double measure(const IBehaviourOwner& owner) const override;
};

} // namespace rivetfall::data::condition::behaviour
