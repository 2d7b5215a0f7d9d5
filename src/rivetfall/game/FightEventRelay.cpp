/*
 * Connects a fight's event bus to the global one through a callback that resends the event's type
 * and data.
 */
#include "rivetfall/game/FightEventRelay.hpp"

#include "rivetfall/game/FightEventBus.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::game {

void FightEventRelay::attach(FightEventBus& bus)
{
    bus.setRelay([](const std::string& type, const platform::runtime::Value& data) {
        tindrel::events::GlobalEventBus::dispatchEventWith(type, false, data);
    });
}

} // namespace rivetfall::game
