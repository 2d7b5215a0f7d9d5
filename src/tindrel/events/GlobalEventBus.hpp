#pragma once
#include <string>

#include "platform/display/EventDispatcher.hpp"

namespace tindrel::events {

/// The one application-wide dispatcher: the display framework's current instance. Any part of
/// the engine or the game listens here without holding the sender.
class GlobalEventBus {
public:
    static platform::display::EventDispatcher& instance();

    static void addEventListener(const std::string& type, platform::display::EventListener listener)
    {
        instance().addEventListener(type, std::move(listener));
    }
    static void removeEventListener(const std::string& type, const platform::display::EventListener& listener)
    {
        instance().removeEventListener(type, listener);
    }
    static void dispatchEventWith(const std::string& type, bool bubbles = false, platform::runtime::Value data = {})
    {
        instance().dispatchEventWith(type, bubbles, std::move(data));
    }
    static void dispatchEvent(platform::display::Event& event) { instance().dispatchEvent(event); }
};

} // namespace tindrel::events
