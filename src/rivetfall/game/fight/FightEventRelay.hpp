#pragma once

namespace rivetfall::game::fight {

class FightEventBus;

/// Forwards every event of a fight to the application's GlobalEventBus, as a plain record of
/// that name with the event's data, so the screens and tutorials hear the fight. A headless
/// fight runs without it.
class FightEventRelay {
  public:
    FightEventRelay() = delete;

    /// Sets the bus's relay; the bus keeps it until another relay replaces it.
    static void attach(FightEventBus& bus);
};

} // namespace rivetfall::game::fight
