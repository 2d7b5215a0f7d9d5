/*
 * Splits a throw's fixed flight time between rise and fall in proportion to their heights.
 */
#include "rivetfall/game/fight/BombArc.hpp"

namespace rivetfall::game::fight {

BombArc BombArc::between(double startY, double endY)
{
    const double d = endY - startY;
    BombArc arc;
    double rise = APEX_HEIGHT;
    double fall = APEX_HEIGHT;
    if (d > 0) {
        arc.apexY = startY - APEX_HEIGHT;
        fall = d + APEX_HEIGHT;
    } else {
        arc.apexY = startY + d - APEX_HEIGHT;
        rise = APEX_HEIGHT - d;
    }
    // From 300 to 500 the apex is 200, the rise 100 and the fall 300, giving 0.125 and 0.375
    // seconds.
    arc.riseTime = FLIGHT_TIME * rise / (rise + fall);
    arc.fallTime = FLIGHT_TIME - arc.riseTime;
    return arc;
}

} // namespace rivetfall::game::fight
