#pragma once
#include <cstdint>
#include <string>

namespace rivetfall::data::player {
class BotEquipmentInfo;
class PlayerInfo;
} // namespace rivetfall::data::player

namespace rivetfall::ui::widget {

/// Paying bot bucks to restore worn equipment, shared by the robot view's Repair All and the
/// equipment cards' Repair.
namespace EquipmentRepairs {

inline const std::string SOURCE = "storeScreen";
inline const std::string SOUND = "sounds/health_charge.mp3";

/// Charges the piece's repair cost, restores its missing durability, announces "ITEM_REPAIRED"
/// {equipmentInfo, amountRepaired} and reports the spending under the subsource; returns the
/// points restored (0, and nothing done, when the piece needs no repair). The caller has made
/// sure the player can pay, plays the sound and saves.
std::int32_t repair(data::player::PlayerInfo& player, data::player::BotEquipmentInfo& piece,
                    const std::string& subsource);
/// Opens the store on its bot-buck tab, for a player who cannot pay.
void openStoreForBotBucks();
void playRepairSound();
/// Writes the player save at once.
void savePlayer();

} // namespace EquipmentRepairs

} // namespace rivetfall::ui::widget
