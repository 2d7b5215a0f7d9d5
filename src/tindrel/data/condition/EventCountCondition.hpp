#pragma once
#include "tindrel/data/condition/EventCountConditionInfo.hpp"
#include "tindrel/data/condition/EventCondition.hpp"

namespace tindrel::data::condition {

/// Holds once its event has occurred "count" times (1 when absent) while it was listening.
class EventCountCondition : public EventCondition {
public:
    explicit EventCountCondition(platform::runtime::Value params);

    std::shared_ptr<ConditionInfo> createInfo() override;
    bool isSatisfied() override;
    /// "min(count, wanted)/wanted", e.g. "2/3".
    std::string status() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::EventCountCondition"; }

protected:
    void onEvent(platform::display::Event& event) override;

private:
    EventCountConditionInfo& info();
    double wanted() const;
};

} // namespace tindrel::data::condition
