#pragma once
#include <string>

#include "platform/display/EventDispatcher.hpp"

namespace tindrel::events {

/// Adds the listener to the dispatcher when `on`, takes it away otherwise: for widgets that
/// start and stop listening to the same events in one place.
inline void setListening(platform::display::EventDispatcher& target, const std::string& type,
                         const platform::display::EventListener& listener, bool on)
{
    if (on)
        target.addEventListener(type, listener);
    else
        target.removeEventListener(type, listener);
}

} // namespace tindrel::events
