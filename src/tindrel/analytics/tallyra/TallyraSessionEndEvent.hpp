#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "sessionEnd": the session's length in whole seconds since the manager's session start, or -1
/// while no session has begun.
class TallyraSessionEndEvent : public TallyraEvent {
public:
    explicit TallyraSessionEndEvent(OptionalText callStack = "", OptionalText exception = "", OptionalText reason = "");

protected:
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _callStack;
    std::string _exception;
    std::string _reason;
};

} // namespace tindrel::analytics::tallyra
