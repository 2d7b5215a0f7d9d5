/*
 * Checks two pure display helpers: one spreads a counter value over a row of ascending key levels
 * as fractions from 0 to 1, the other turns a remaining count into text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/game/meters/CounterArithmetic.hpp"

using testing::DoubleEq;
using testing::ElementsAre;

TEST(KeyFillTest, EachKeyFillsFromTheLevelBelowItToItsOwn)
{
    // The second key spans 100 to 250, so 175 fills (175 - 100) / 150 = 0.5 of it.
    EXPECT_THAT(rivetfall::game::meters::keyFills({100, 250, 500}, 175),
                ElementsAre(DoubleEq(1.0), DoubleEq(0.5), DoubleEq(0.0)));
    EXPECT_THAT(rivetfall::game::meters::keyFills({100, 250, 500}, 0),
                ElementsAre(DoubleEq(0.0), DoubleEq(0.0), DoubleEq(0.0)));
    EXPECT_THAT(rivetfall::game::meters::keyFills({100, 250, 500}, 250),
                ElementsAre(DoubleEq(1.0), DoubleEq(1.0), DoubleEq(0.0)));
    EXPECT_THAT(rivetfall::game::meters::keyFills({100, 250, 500}, 9000),
                ElementsAre(DoubleEq(1.0), DoubleEq(1.0), DoubleEq(1.0)));
    // The second key would span 100 - 100 = 0; using 1 instead gives 0.5 / 1 and avoids dividing
    // by zero.
    EXPECT_THAT(rivetfall::game::meters::keyFills({100, 100, 500}, 100.5),
                ElementsAre(DoubleEq(1.0), DoubleEq(0.5), DoubleEq(0.5 / 400)))
        << "a level equal to the one before spans 1";
    // A first level of 0 has the same empty span, counted from 0, and must give 0 rather than NaN.
    EXPECT_THAT(rivetfall::game::meters::keyFills({0}, 0), ElementsAre(DoubleEq(0.0)));
}

TEST(WaitCountTextTest, MovesShowTheirWholePartAndTimersTheirMillisecondsNeverBelowZero)
{
    EXPECT_EQ(rivetfall::game::meters::waitCountText(3, false), "3");
    // Moves are cut, not rounded: 2.7 shows as 2.
    EXPECT_EQ(rivetfall::game::meters::waitCountText(2.7, false), "2");
    EXPECT_EQ(rivetfall::game::meters::waitCountText(-1, false), "0");
    EXPECT_EQ(rivetfall::game::meters::waitCountText(1234.5, true), "1234.5");
    EXPECT_EQ(rivetfall::game::meters::waitCountText(-20, true), "0");
}
