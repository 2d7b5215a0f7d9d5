#include "rivetfall/data/condition/behaviour/BehaviourComparison.hpp"

#include "platform/runtime/Error.hpp"

using platform::runtime::Value;

namespace rivetfall::data::condition::behaviour {

BehaviourComparison::BehaviourComparison(Value params, std::string kind)
    : Condition(std::move(params)), _owner(_data.get("owner").asObject<IBehaviourOwner>()), _kind(std::move(kind))
{
}

std::string BehaviourComparison::invalidComparisonText(const std::string& kind)
{
    return "Invalid comparison data in " + kind +
           ". Acceptable values include \"==\", \">\", \"<\", \">=\", \"<=\"";
}

bool BehaviourComparison::isSatisfied()
{
    const Value comparison = _data.get("comparison");
    const std::string op = comparison.isString() ? comparison.toString() : "";
    if (op != ">" && op != "<" && op != ">=" && op != "<=" && op != "==")
        throw platform::runtime::Error(invalidComparisonText(_kind));
    const Value value = _data.get("value");
    // No owner means no robot to measure: nothing holds of it.
    if (!value.isNumber() || !_owner)
        return false;
    const double left = measure();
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
