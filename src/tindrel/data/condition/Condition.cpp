#include "tindrel/data/condition/Condition.hpp"

namespace tindrel::data::condition {

using platform::runtime::Value;

Condition::Condition(Value params) : _data(std::move(params)) {}

std::shared_ptr<ConditionInfo> Condition::conditionInfo()
{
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
