#include "tindrel/events/GlobalEventBus.hpp"

namespace tindrel::events {

platform::display::EventDispatcher& GlobalEventBus::instance()
{
    static const auto bus = std::make_shared<platform::display::EventDispatcher>();
    return *bus;
}

} // namespace tindrel::events
