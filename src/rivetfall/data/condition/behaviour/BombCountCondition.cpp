/*
 * Measures the opponent's active bombs through the owner and hands that number to
 * BehaviourComparison, which tests it against the configured value.
 */
#include "rivetfall/data/condition/behaviour/BombCountCondition.hpp"

namespace rivetfall::data::condition::behaviour {

BombCountCondition::BombCountCondition(platform::runtime::Value params)
    : BehaviourComparison(std::move(params), "BombCountCondition")
{
}

double BombCountCondition::measure(const IBehaviourOwner& owner) const
{
    return static_cast<double>(owner.foeActiveBombCount());
}

} // namespace rivetfall::data::condition::behaviour
