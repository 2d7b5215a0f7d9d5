#pragma once
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace tindrel::core::action {

/// Sends an event on the global event bus and completes once every listener has run.
class SendEventAction : public Action {
public:
    explicit SendEventAction(std::string eventId, bool bubbles = false, platform::runtime::Value data = {});
    void start() override;
    std::string qualifiedClassName() const override { return PACKAGE + "::SendEventAction"; }

private:
    std::string _eventId;
    bool _bubbles;
    platform::runtime::Value _data;
};

} // namespace tindrel::core::action
