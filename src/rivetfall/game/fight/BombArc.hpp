#pragma once

namespace rivetfall::game::fight {

/// The vertical path of a thrown bomb (y grows downward): it rises to an apex above the higher
/// of its two points, then falls to the end, the two legs sharing the flight's time by their
/// lengths. The horizontal move is linear over the whole flight.
struct BombArc {
    static constexpr double FLIGHT_TIME = 0.5;
    static constexpr double APEX_HEIGHT = 100.0;

    double apexY = 0.0;
    /// Seconds of the rise (eased out) and of the fall (eased in); they add up to FLIGHT_TIME.
    double riseTime = 0.0;
    double fallTime = 0.0;

    static BombArc between(double startY, double endY);
};

} // namespace rivetfall::game::fight
