/*
 * Walks one readout through a short fight, so each expectation depends on the state left by the
 * calls before it.
 */
#include <gtest/gtest.h>

#include "rivetfall/game/meters/MovesReadout.hpp"

TEST(MovesReadoutTest, OnlyAChangeOfTheMovesLeftPulsesAndCountsAKelvoTurn)
{
    rivetfall::game::meters::MovesReadout readout;
    readout.setup(5);
    readout.onActivateFrenzy(1, 3);
    EXPECT_FALSE(readout.frenzyShown()) << "the enemy's kelvo mode is not shown";
    readout.onActivateFrenzy(0, 3);
    EXPECT_TRUE(readout.frenzyShown());
    EXPECT_TRUE(readout.onTurnComplete(4));
    EXPECT_EQ(readout.movesShown(), 4);
    EXPECT_EQ(readout.frenzyMovesShown(), 2);
    // The count 4 arrives a second time, so nothing pulses and the frenzy count stays at 2.
    EXPECT_FALSE(readout.onTurnComplete(4)) << "an enemy turn spends no move";
    EXPECT_EQ(readout.frenzyMovesShown(), 2);
    EXPECT_TRUE(readout.onTurnComplete(9)) << "bought moves show at the next turn";
    readout.onDeactivateFrenzy(0);
    EXPECT_FALSE(readout.frenzyShown());
    // Taking more moves than are left stops at 0 instead of going negative.
    EXPECT_EQ(readout.decreaseMoves(20), 0);
}
