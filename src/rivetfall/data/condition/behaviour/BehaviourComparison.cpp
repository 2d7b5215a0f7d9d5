#include "rivetfall/data/condition/behaviour/BehaviourComparison.hpp"

#include "platform/runtime/Error.hpp"

using platform::runtime::Value;

namespace rivetfall::data::condition::behaviour {

BehaviourComparison::BehaviourComparison(Value params, std::string kind)
    : Condition(params.isMap() ? params.clone() : params), _owner(params.get("owner").asObject<IBehaviourOwner>()),
      _kind(std::move(kind))
{
    // The robot owns its behaviours and they own their conditions: the condition's own params
    // must not keep the robot alive as well.
    if (_data.isMap())
        _data.asMap().erase("owner");
}

std::string BehaviourComparison::invalidComparisonText(const std::string& kind)
{
    return "Invalid comparison data in " + kind + ". Acceptable values include \"==\", \">\", \"<\", \">=\", \"<=\"";
}

bool BehaviourComparison::isSatisfied()
{
    const Value comparison = _data.get("comparison");
    const std::string op = comparison.isString() ? comparison.toString() : "";
    if (op != ">" && op != "<" && op != ">=" && op != "<=" && op != "==")
        throw platform::runtime::Error(invalidComparisonText(_kind));
    const Value value = _data.get("value");
    const auto owner = _owner.lock();
    // No owner means no robot to measure: nothing holds of it.
    if (!value.isNumber() || !owner)
        return false;
    const double left = measure(*owner);
    const double right = value.toNumber();
    if (op == ">")
        return left > right;
    if (op == "<")
        return left < right;
    if (op == ">=")
        return left >= right;
    if (op == "<=")
        return left <= right;
    return left == right;
}

} // namespace rivetfall::data::condition::behaviour
