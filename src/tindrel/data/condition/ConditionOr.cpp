#include "tindrel/data/condition/ConditionOr.hpp"

#include <utility>

namespace tindrel::data::condition {

using platform::runtime::Value;

namespace {

/// Saves the records of the sub-conditions as a list, in their order; a sub-condition without
/// a record is written as null. The record shares the sub-conditions with the OR, so it can be
/// kept, saved and restored after the OR itself is gone.
class ConditionOrInfo : public ConditionInfo {
public:
    explicit ConditionOrInfo(std::vector<std::shared_ptr<Condition>> conditions) : _conditions(std::move(conditions)) {}
    Value serialize() const override
    {
        auto saved = Value::list();
        for (const auto& c : _conditions) {
            const auto info = c->conditionInfo();
            saved.push(info ? info->serialize() : Value());
        }
        return saved;
    }
    void deserialize(const Value& saved) override
    {
        if (!saved.isList())
            return;
        for (std::size_t i = 0; i < _conditions.size() && i < saved.size(); ++i)
            if (const auto info = _conditions[i]->conditionInfo())
                info->deserialize(saved.at(i));
    }

private:
    std::vector<std::shared_ptr<Condition>> _conditions;
};

} // namespace

ConditionOr::ConditionOr(Value params) : Condition(params), _conditions(createAll(params)) {}

bool ConditionOr::isSatisfied()
{
    for (const auto& c : _conditions)
        if (c->isSatisfied())
            return true;
    return false;
}

void ConditionOr::activate()
{
    for (const auto& c : _conditions)
        c->activate();
}

void ConditionOr::deactivate()
{
    for (const auto& c : _conditions)
        c->deactivate();
}

void ConditionOr::addEventListeners(const ChangeCallback& callback)
{
    for (const auto& c : _conditions)
        c->addEventListeners(callback);
}

void ConditionOr::removeEventListeners(const ChangeCallback& callback)
{
    for (const auto& c : _conditions)
        c->removeEventListeners(callback);
}

std::shared_ptr<ConditionInfo> ConditionOr::createInfo()
{
    return std::make_shared<ConditionOrInfo>(_conditions);
}

} // namespace tindrel::data::condition
