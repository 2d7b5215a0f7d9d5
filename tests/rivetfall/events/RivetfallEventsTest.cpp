/*
 * Checks that the event name constants of RivetfallEvents hold the text of their own identifiers
 * and that no two of them share a text. A table pairs each listed constant with a separate string
 * literal; one loop compares the two sides and also feeds the constants into a set, whose size is
 * checked last. The table is the sole source of names for both checks, so a constant that is not
 * entered here is not tested.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rivetfall/events/RivetfallEvents.hpp"

using rivetfall::events::RivetfallEvents;

// The number in the title, the row count of the table and the size expected at the end belong
// together: adding or removing a name means changing all three.
TEST(RivetfallEventsTest, EachOfTheFiftyThreeNamesIsItsOwnTextAndNoTwoAreEqual)
{
    // Both sides become std::string, so the comparison below is by characters and not by address.
    // Spelling the name a second time as a literal catches a text copied from a neighbour:
    // HEALTH_CHANGED holding "SHIELD_CHANGED" would fail its own row.
    const std::vector<std::pair<std::string, std::string>> names{
        {RivetfallEvents::LIVES_CHANGED, "LIVES_CHANGED"},
        {RivetfallEvents::BOT_BUCKS_UPDATED, "BOT_BUCKS_UPDATED"},
        {RivetfallEvents::Q_BITS_UPDATED, "Q_BITS_UPDATED"},
        {RivetfallEvents::MISSION_KEYS_UPDATED, "MISSION_KEYS_UPDATED"},
        {RivetfallEvents::HEALTH_CHANGED, "HEALTH_CHANGED"},
        {RivetfallEvents::BOT_BUCKS_COLLECTED, "BOT_BUCKS_COLLECTED"},
        {RivetfallEvents::SHIELD_CHANGED, "SHIELD_CHANGED"},
        {RivetfallEvents::ROBOT_DEFEATED, "ROBOT_DEFEATED"},
        {RivetfallEvents::SELECTION_PREVIEW_CHANGED, "SELECTION_PREVIEW_CHANGED"},
        {RivetfallEvents::ADD_POWERUP_TO_BOARD, "ADD_POWERUP_TO_BOARD"},
        {RivetfallEvents::ACTIVATE_POWERUP, "ACTIVATE_POWERUP"},
        {RivetfallEvents::POWERUP_READY, "POWERUP_READY"},
        {RivetfallEvents::UNLOCKED_EQUIPMENT, "UNLOCKED_EQUIPMENT"},
        {RivetfallEvents::UNLOCKED_POWERUP_SLOT, "UNLOCKED_POWERUP_SLOT"},
        {RivetfallEvents::NUM_POWERUPS_CHANGED, "NUM_POWERUPS_CHANGED"},
        {RivetfallEvents::ACTIVATE_FRENZY, "ACTIVATE_FRENZY"},
        {RivetfallEvents::DEACTIVATE_FRENZY, "DEACTIVATE_FRENZY"},
        {RivetfallEvents::FRENZY_ACTIVATED, "FRENZY_ACTIVATED"},
        {RivetfallEvents::FRENZY_UNLOCKED, "FRENZY_UNLOCKED"},
        {RivetfallEvents::TURN_COMPLETE, "TURN_COMPLETE"},
        {RivetfallEvents::WAIT_AGENT_ACTION_ACTIVATED, "WAIT_AGENT_ACTION_ACTIVATED"},
        {RivetfallEvents::BLOCK_INPUT, "BLOCK_INPUT"},
        {RivetfallEvents::SCORE_CHANGED, "SCORE_CHANGED"},
        {RivetfallEvents::ROBOT_LEVEL_UP_COMPLETE, "ROBOT_LEVEL_UP_COMPLETE"},
        {RivetfallEvents::RIVETFALL_INITIALIZED, "RIVETFALL_INITIALIZED"},
        {RivetfallEvents::SETTINGS_DATA_SAVED, "SETTINGS_DATA_SAVED"},
        {RivetfallEvents::SETTINGS_DATA_LOADED, "SETTINGS_DATA_LOADED"},
        {RivetfallEvents::PLAYER_DATA_SAVED, "PLAYER_DATA_SAVED"},
        {RivetfallEvents::PLAYER_DATA_LOADED, "PLAYER_DATA_LOADED"},
        {RivetfallEvents::PUPPET_READY, "PUPPET_READY"},
        {RivetfallEvents::MATCH_START, "MATCH_START"},
        {RivetfallEvents::MATCH_END, "MATCH_END"},
        {RivetfallEvents::MATCH_COMPLETE, "MATCH_COMPLETE"},
        {RivetfallEvents::MISSION_ATTEMPT_COMPLETE, "MISSION_ATTEMPT_COMPLETE"},
        {RivetfallEvents::MISSION_SELECTED, "MISSION_SELECTED"},
        {RivetfallEvents::MISSION_STARTED, "MISSION_STARTED"},
        {RivetfallEvents::REGION_CHANGED, "REGION_CHANGED"},
        {RivetfallEvents::WORLD_CHANGED, "WORLD_CHANGED"},
        {RivetfallEvents::WORLD_SELECTED, "WORLD_SELECTED"},
        {RivetfallEvents::WORLD_MAP_INITIALIZED, "WORLD_MAP_INITIALIZED"},
        {RivetfallEvents::ACTIVE_BOT_CHANGED, "ACTIVE_BOT_CHANGED"},
        {RivetfallEvents::GAME_OVER_ANIM_ROBOT_LEVEL_UPDATED, "GAME_OVER_ANIM_ROBOT_LEVEL_UPDATED"},
        {RivetfallEvents::FX_SHAKE_BIG, "FX_SHAKE_BIG"},
        {RivetfallEvents::SPECIAL_ATTACK, "SPECIAL_ATTACK"},
        {RivetfallEvents::INVENTORY_ITEM_SELECTED, "INVENTORY_ITEM_SELECTED"},
        {RivetfallEvents::ITEM_EQUIPPED, "ITEM_EQUIPPED"},
        {RivetfallEvents::ITEM_SOLD, "ITEM_SOLD"},
        {RivetfallEvents::ITEM_PURCHASED, "ITEM_PURCHASED"},
        {RivetfallEvents::ITEM_REPAIRED, "ITEM_REPAIRED"},
        {RivetfallEvents::FUSION_CREATED, "FUSION_CREATED"},
        {RivetfallEvents::COMBO_CREATED, "COMBO_CREATED"},
        {RivetfallEvents::BOMB_ADDED, "BOMB_ADDED"},
        {RivetfallEvents::SELECTION_TUTOR_ACTION, "SELECTION_TUTOR_ACTION"},
    };
    // A set drops repeats, so its size falls behind the row count as soon as two constants share a
    // text.
    std::set<std::string> distinct;
    for (const auto& [constant, text] : names) {
        // EXPECT keeps the loop going after a mismatch, so one run reports all the wrong names.
        EXPECT_EQ(constant, text);
        // The constant goes in, not the literal, because the size must speak for the constants
        // themselves.
        distinct.insert(constant);
    }
    // With 53 rows, one text shared by two constants would leave 52 entries.
    EXPECT_EQ(distinct.size(), 53u);
}
