#pragma once
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace tindrel::data::condition {

/// Base of the kinds driven by one event on the global event bus: it calls the owner's kept
/// callback whenever the event occurs. Never satisfied by itself.
class EventCondition : public Condition {
public:
    explicit EventCondition(platform::runtime::Value params);
    ~EventCondition() override;

    void addEventListeners(const ChangeCallback& callback) override;
    void removeEventListeners(const ChangeCallback& callback) override;

protected:
    virtual void onEvent(platform::display::Event& event);
    std::string eventId() const;

    ChangeCallback _callback;

private:
    platform::display::EventListener listener();
    bool _listening = false;
};

} // namespace tindrel::data::condition
