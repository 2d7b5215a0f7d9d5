/*
 * Supplies the health fraction as the left operand for the base class, which checks the params and
 * does the comparing.
 */
#include "rivetfall/data/condition/behaviour/AgentHealthCondition.hpp"

namespace rivetfall::data::condition::behaviour {

AgentHealthCondition::AgentHealthCondition(platform::runtime::Value params)
    : BehaviourComparison(std::move(params), "AgentHealthCondition")
{
}

double AgentHealthCondition::measure(const IBehaviourOwner& owner) const
{
    // With "<" and a "value" of 0.5, an owner at 0.4 satisfies the condition.
    return owner.healthPercent();
}

} // namespace rivetfall::data::condition::behaviour
