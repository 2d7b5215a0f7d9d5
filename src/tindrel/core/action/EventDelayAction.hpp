#pragma once
#include <memory>
#include <string>

#include "tindrel/core/action/Action.hpp"

namespace tindrel::core::action {

/// Yields until a given dispatcher sends an event of a given name. Watches the target weakly.
class EventDelayAction : public Action {
public:
    EventDelayAction(std::shared_ptr<platform::display::EventDispatcher> target, std::string type);
    ~EventDelayAction() override;

    void start() override;
    void dispose() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::EventDelayAction"; }

private:
    void onEvent(platform::display::Event& event);
    void stopListening();
    platform::display::EventListener listener();

    std::weak_ptr<platform::display::EventDispatcher> _target;
    std::string _type;
};

} // namespace tindrel::core::action
