/*
 * Checks the flight arc of a bomb, from its apex to the time of each leg, where y grows downwards.
 */
#include <gtest/gtest.h>

#include "rivetfall/game/fight/BombArc.hpp"

using rivetfall::game::fight::BombArc;

TEST(BombArcTest, TheBombRisesAHundredAboveTheHigherPointAndSharesHalfASecondByTheLegsLengths)
{
    struct Case {
        double startY, endY;
        double apexY, riseTime, fallTime;
    };
    for (const Case& c : {Case{500, 500, 400, 0.25, 0.25},  // level: 100 up, 100 down
                          Case{200, 500, 100, 0.1, 0.4},    // a target 300 lower: 100 up, 400 down
                          Case{500, 200, 100, 0.4, 0.1}}) { // 300 higher: 400 up, 100 down
        // The half second is split by leg length: with legs of 100 and 400, the rise gets 0.5 x
        // 100 / 500 = 0.1.
        const BombArc arc = BombArc::between(c.startY, c.endY);
        EXPECT_DOUBLE_EQ(arc.apexY, c.apexY) << c.startY << " to " << c.endY;
        EXPECT_NEAR(arc.riseTime, c.riseTime, 1e-12) << c.startY << " to " << c.endY;
        EXPECT_NEAR(arc.fallTime, c.fallTime, 1e-12) << c.startY << " to " << c.endY;
    }
}
