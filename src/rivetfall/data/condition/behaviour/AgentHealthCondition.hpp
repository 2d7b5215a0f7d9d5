#pragma once
#include <string>

#include "rivetfall/data/condition/behaviour/BehaviourComparison.hpp"

namespace rivetfall::data::condition::behaviour {

/// Holds when the owner's health fraction (1 at full health) compares true with "value".
class AgentHealthCondition : public BehaviourComparison {
  public:
    explicit AgentHealthCondition(platform::runtime::Value params);
    std::string qualifiedClassName() const override { return PACKAGE + "::AgentHealthCondition"; }

  protected:
    double measure(const IBehaviourOwner& owner) const override;
};

} // namespace rivetfall::data::condition::behaviour
