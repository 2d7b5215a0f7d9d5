#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace tindrel::core::action {

/// Waits on the global event bus for an event whose data matches every condition (loosely:
/// 1 equals "1", a missing member equals null). No conditions match every event of that name.
/// The game's own wait steps extend it and test the event before calling onEvent().
class WaitForEventAction : public Action {
public:
    explicit WaitForEventAction(std::string eventId = "", platform::runtime::Value conditions = {});
    ~WaitForEventAction() override;

    void start() override;
    platform::runtime::Value serialize() const override;
    void deserialize(const platform::runtime::Value& data) override;
    void dispose() override;

    const std::string& eventId() const { return _eventId; }
    const platform::runtime::Value& conditions() const { return _conditions; }
    /// Whether the event's data satisfies every condition.
    bool matches(const platform::display::Event& event) const;

    std::string qualifiedClassName() const override { return PACKAGE + "::WaitForEventAction"; }

protected:
    /// The bus handler: completes on the first matching event, after it stops listening.
    virtual void onEvent(platform::display::Event& event);
    void stopListening();

    std::string _eventId;
    platform::runtime::Value _conditions;

private:
    platform::display::EventListener listener();
    std::string _listeningTo;
};

} // namespace tindrel::core::action
