/*
 * Builds conditions from data descriptors and holds what the kinds share: a progress record made
 * on request, a description id read from the params, and the call that hands the condition itself
 * to the owner's change handler, if one is set.
 */
#include "tindrel/data/condition/Condition.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

namespace tindrel::data::condition {

using platform::runtime::Value;

Condition::Condition(Value params) : _data(std::move(params)) {}

std::vector<std::shared_ptr<Condition>> Condition::createAll(const Value& descriptors)
{
    std::vector<std::shared_ptr<Condition>> out;
    for (std::size_t i = 0; i < descriptors.size() && descriptors.isList(); ++i) {
        auto condition = std::dynamic_pointer_cast<Condition>(Engine::objectConstructor().create(descriptors.at(i)));
        // The throw discards the conditions built so far, so a caller gets the whole list or none
        // of it.
        if (!condition)
            throw platform::runtime::Error("Object with classType [" + descriptors.at(i).get("classType").toString() +
                                           "] is not a condition.");
        out.push_back(std::move(condition));
    }
    return out;
}

std::shared_ptr<ConditionInfo> Condition::conditionInfo()
{
    // While createInfo returns null nothing is kept, so it runs again on the next request.
    if (!_conditionInfo)
        _conditionInfo = createInfo();
    return _conditionInfo;
}

std::optional<std::string> Condition::descriptionId() const
{
    const Value id = _data.get("descriptionId");
    if (id.isNull())
        return std::nullopt;
    return id.toString();
}

void Condition::didChangeState()
{
    if (_onChangeHandler)
        _onChangeHandler(*this);
}

} // namespace tindrel::data::condition
