/*
 * Gives the game's events one shared list of names, so that a sender and a listener using the same
 * constant cannot differ in spelling. The strings are inline statics: the files that include this
 * header share one object for each name, and no source file has to define them. Each is built
 * before the ordinary statics that a source file defines after including this header, so those may
 * be initialised from it.
 */
#pragma once
#include <string>

namespace rivetfall::events {

/// The game's event names, sent on the GlobalEventBus (the save manager's four on itself).
/// Each equals its own constant's name: data files name events by these texts, so they are
/// part of the data format.
struct RivetfallEvents {
    // The compiler does not compare a text with its constant's name. A line copied for a new event
    // with its text left unchanged would send that event under the old name.
    static inline const std::string LIVES_CHANGED = "LIVES_CHANGED";
    static inline const std::string BOT_BUCKS_UPDATED = "BOT_BUCKS_UPDATED";
    static inline const std::string Q_BITS_UPDATED = "Q_BITS_UPDATED";
    static inline const std::string MISSION_KEYS_UPDATED = "MISSION_KEYS_UPDATED";
    static inline const std::string HEALTH_CHANGED = "HEALTH_CHANGED";
    static inline const std::string BOT_BUCKS_COLLECTED = "BOT_BUCKS_COLLECTED";
    static inline const std::string SHIELD_CHANGED = "SHIELD_CHANGED";
    static inline const std::string ROBOT_DEFEATED = "ROBOT_DEFEATED";
    static inline const std::string SELECTION_PREVIEW_CHANGED = "SELECTION_PREVIEW_CHANGED";
    static inline const std::string ADD_POWERUP_TO_BOARD = "ADD_POWERUP_TO_BOARD";
    // The constants all have the same type, so passing ACTIVATE_POWERUP where ADD_POWERUP_TO_BOARD
    // is meant still compiles; only the text tells the two apart.
    static inline const std::string ACTIVATE_POWERUP = "ACTIVATE_POWERUP";
    static inline const std::string POWERUP_READY = "POWERUP_READY";
    static inline const std::string UNLOCKED_EQUIPMENT = "UNLOCKED_EQUIPMENT";
    static inline const std::string UNLOCKED_POWERUP_SLOT = "UNLOCKED_POWERUP_SLOT";
    static inline const std::string NUM_POWERUPS_CHANGED = "NUM_POWERUPS_CHANGED";
    // ACTIVATE_FRENZY and FRENZY_ACTIVATED are two separate names made of the same words in
    // reverse order. Listening to one does not cover the other.
    static inline const std::string ACTIVATE_FRENZY = "ACTIVATE_FRENZY";
    static inline const std::string DEACTIVATE_FRENZY = "DEACTIVATE_FRENZY";
    static inline const std::string FRENZY_ACTIVATED = "FRENZY_ACTIVATED";
    static inline const std::string FRENZY_UNLOCKED = "FRENZY_UNLOCKED";
    static inline const std::string TURN_COMPLETE = "TURN_COMPLETE";
    static inline const std::string WAIT_AGENT_ACTION_ACTIVATED = "WAIT_AGENT_ACTION_ACTIVATED";
    static inline const std::string BLOCK_INPUT = "BLOCK_INPUT";
    static inline const std::string SCORE_CHANGED = "SCORE_CHANGED";
    static inline const std::string ROBOT_LEVEL_UP_COMPLETE = "ROBOT_LEVEL_UP_COMPLETE";
    static inline const std::string RIVETFALL_INITIALIZED = "RIVETFALL_INITIALIZED";
    static inline const std::string SETTINGS_DATA_SAVED = "SETTINGS_DATA_SAVED";
    static inline const std::string SETTINGS_DATA_LOADED = "SETTINGS_DATA_LOADED";
    static inline const std::string PLAYER_DATA_SAVED = "PLAYER_DATA_SAVED";
    static inline const std::string PLAYER_DATA_LOADED = "PLAYER_DATA_LOADED";
    static inline const std::string PUPPET_READY = "PUPPET_READY";
    static inline const std::string MATCH_START = "MATCH_START";
    // MATCH_END and MATCH_COMPLETE are different texts and so different events; a listener has to
    // register for the one it needs.
    static inline const std::string MATCH_END = "MATCH_END";
    static inline const std::string MATCH_COMPLETE = "MATCH_COMPLETE";
    static inline const std::string MISSION_ATTEMPT_COMPLETE = "MISSION_ATTEMPT_COMPLETE";
    static inline const std::string MISSION_SELECTED = "MISSION_SELECTED";
    static inline const std::string MISSION_STARTED = "MISSION_STARTED";
    static inline const std::string REGION_CHANGED = "REGION_CHANGED";
    // WORLD_CHANGED and WORLD_SELECTED are likewise separate names, not two spellings of one
    // event.
    static inline const std::string WORLD_CHANGED = "WORLD_CHANGED";
    static inline const std::string WORLD_SELECTED = "WORLD_SELECTED";
    static inline const std::string WORLD_MAP_INITIALIZED = "WORLD_MAP_INITIALIZED";
    static inline const std::string ACTIVE_BOT_CHANGED = "ACTIVE_BOT_CHANGED";
    static inline const std::string GAME_OVER_ANIM_ROBOT_LEVEL_UPDATED = "GAME_OVER_ANIM_ROBOT_LEVEL_UPDATED";
    static inline const std::string FX_SHAKE_BIG = "FX_SHAKE_BIG";
    static inline const std::string SPECIAL_ATTACK = "SPECIAL_ATTACK";
    static inline const std::string INVENTORY_ITEM_SELECTED = "INVENTORY_ITEM_SELECTED";
    static inline const std::string ITEM_EQUIPPED = "ITEM_EQUIPPED";
    static inline const std::string ITEM_SOLD = "ITEM_SOLD";
    static inline const std::string ITEM_PURCHASED = "ITEM_PURCHASED";
    static inline const std::string ITEM_REPAIRED = "ITEM_REPAIRED";
    static inline const std::string FUSION_CREATED = "FUSION_CREATED";
    static inline const std::string COMBO_CREATED = "COMBO_CREATED";
    static inline const std::string BOMB_ADDED = "BOMB_ADDED";
    static inline const std::string SELECTION_TUTOR_ACTION = "SELECTION_TUTOR_ACTION";
};

} // namespace rivetfall::events
