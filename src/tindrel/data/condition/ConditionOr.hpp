#pragma once
#include <memory>
#include <vector>

#include "tindrel/data/condition/Condition.hpp"

namespace tindrel::data::condition {

/// Holds when any of its sub-conditions holds (asked in order, stopping at the first); an
/// empty list never holds. Built from a list of condition descriptors.
class ConditionOr : public Condition {
public:
    explicit ConditionOr(platform::runtime::Value params);

    bool isSatisfied() override;
    void activate() override;
    void deactivate() override;
    void addEventListeners(const ChangeCallback& callback) override;
    void removeEventListeners(const ChangeCallback& callback) override;
    std::optional<std::string> descriptionId() const override { return std::nullopt; }
    /// A record that saves the progress of every sub-condition, in order. It shares the
    /// sub-conditions, so it stays usable after this condition is gone.
    std::shared_ptr<ConditionInfo> createInfo() override;

    const std::vector<std::shared_ptr<Condition>>& conditions() const { return _conditions; }

    std::string qualifiedClassName() const override { return PACKAGE + "::ConditionOr"; }

private:
    std::vector<std::shared_ptr<Condition>> _conditions;
};

} // namespace tindrel::data::condition
