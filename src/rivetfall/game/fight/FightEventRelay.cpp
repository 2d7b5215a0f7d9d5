/*
 * Links a fight's bus to the static GlobalEventBus with a lambda that captures nothing, so no
 * relay object has to stay alive.
 */
#include "rivetfall/game/fight/FightEventRelay.hpp"

#include "rivetfall/game/fight/FightEventBus.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::game::fight {

void FightEventRelay::attach(FightEventBus& bus)
{
    bus.setRelay([](const std::string& type, const platform::runtime::Value& data) {
        tindrel::events::GlobalEventBus::dispatchEventWith(type, false, data);
    });
}

} // namespace rivetfall::game::fight
