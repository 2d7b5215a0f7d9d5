/*
 * Sends one event through a fight's own bus and checks that a listener on the global bus hears it
 * exactly once, carrying the same payload object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"
#include "rivetfall/game/fight/FightEventRelay.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::runtime::Value;
using rivetfall::events::SelectionCompleteEvent;
using rivetfall::game::fight::FightEventBus;
using tindrel::events::GlobalEventBus;

namespace {

struct Hearer {
    void hear(platform::display::Event& event)
    {
        types.push_back(event.type());
        last = event.data();
    }
    std::vector<std::string> types;
    // Overwritten by each event, so it holds the latest payload, while the list of types keeps
    // them all.
    Value last;
};

} // namespace

TEST(FightEventRelayTest, TheFightsEventsReachTheGlobalBusWithTheirData)
{
    FightEventBus bus;
    rivetfall::game::fight::FightEventRelay::attach(bus);
    Hearer hearer;
    const auto listener = platform::display::EventListener::member(&hearer, &Hearer::hear);
    GlobalEventBus::addEventListener(SelectionCompleteEvent::SELECTION_COMPLETE, listener);
    auto event = std::make_shared<SelectionCompleteEvent>(1, nullptr, nullptr, 7, 2, nullptr, true);
    bus.dispatchEventWith(event->type(), Value(event));
    // The global bus outlives this test, so the listener must go before the local hearer it points
    // to is destroyed.
    GlobalEventBus::removeEventListener(SelectionCompleteEvent::SELECTION_COMPLETE, listener);
    EXPECT_THAT(hearer.types, testing::ElementsAre("SELECTION_COMPLETE"));
    // Compares pointers: an equal copy of the event would fail.
    EXPECT_EQ(hearer.last.asObject<SelectionCompleteEvent>(), event);
}
