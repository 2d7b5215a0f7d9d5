#pragma once
#include <cstdint>

#include "platform/display/Event.hpp"
#include "tindrel/data/condition/ConditionInfo.hpp"

namespace tindrel::data::condition {

/// The count of an event-count condition; saved as {"count": n}.
class EventCountConditionInfo : public ConditionInfo {
public:
    std::int32_t count() const { return _count; }
    platform::runtime::Value serialize() const override;
    /// Null leaves the count unchanged; a form without "count" gives 0; fractions are cut.
    void deserialize(const platform::runtime::Value& saved) override;
    void onEvent(const platform::display::Event* event = nullptr);

private:
    std::int32_t _count = 0;
};

} // namespace tindrel::data::condition
