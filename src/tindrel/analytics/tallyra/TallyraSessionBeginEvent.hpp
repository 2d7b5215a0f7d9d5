#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "sessionBegin": every build of its record sets the analytics manager's session start to the
/// current time in whole seconds.
class TallyraSessionBeginEvent : public TallyraEvent {
public:
    TallyraSessionBeginEvent();

protected:
    void addEventData(const platform::runtime::Value& data) override;
};

} // namespace tindrel::analytics::tallyra
