#pragma once
#include "tindrel/analytics/tallyra/TallyraEvent.hpp"

namespace tindrel::analytics::tallyra {

/// "action": something the player did, by name and source.
class TallyraActionEvent : public TallyraEvent {
public:
    explicit TallyraActionEvent(OptionalText name, OptionalText source = "");

protected:
    void addEventData(const platform::runtime::Value& data) override;

private:
    std::string _name;
    std::string _source;
};

} // namespace tindrel::analytics::tallyra
