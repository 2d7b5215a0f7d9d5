#include "tindrel/events/GlobalEventBus.hpp"

#include "platform/display/Framework.hpp"

namespace tindrel::events {

platform::display::EventDispatcher& GlobalEventBus::instance()
{
    // The display framework's current instance; before one exists, the framework's stand-in.
    return platform::display::Framework::bus();
}

} // namespace tindrel::events
