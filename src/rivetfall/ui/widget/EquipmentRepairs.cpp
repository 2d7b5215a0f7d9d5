/*
 * Carries out a paid repair in a fixed order: work out cost and missing points, charge the player,
 * restore the piece, announce it on the event bus, then report the spending. The small helpers
 * leave the store, the sound and the save to the caller's choice.
 */
#include "rivetfall/ui/widget/EquipmentRepairs.hpp"

#include <memory>

#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraCurrencyEvent.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::ui::widget::EquipmentRepairs {

std::int32_t repair(data::player::PlayerInfo& player, data::player::BotEquipmentInfo& piece,
                    const std::string& subsource)
{
    const std::int32_t cost = piece.curRepairCost();
    const auto& kind = piece.data();
    if (cost <= 0 || !kind)
        return 0;
    // A piece at 4 of 10 gets 6 back. An indestructible kind has a negative maximum, so with a
    // current value of 0 or more the result is negative and nothing is charged.
    const std::int32_t restored = kind->durability() - piece.curDurability;
    if (restored <= 0)
        return 0;
    // The balance is not tested here, so a caller that skips its own check could drive it below
    // zero.
    player.setBotBucks(player.botBucks() - cost);
    piece.curDurability += restored;
    auto event = std::make_shared<tindrel::analytics::tallyra::TallyraCurrencyEvent>();
    event->addCurrencyOut("botbucks", cost, SOURCE, subsource, kind->itemType().value_or("equipment"), "", kind->key(),
                          restored);
    // Sent only after the durability is raised, because listeners find the old value by
    // subtraction: 10 now less 6 repaired gives 4. The piece must be owned by a shared_ptr, since
    // the event carries a shared reference to it.
    tindrel::events::GlobalEventBus::dispatchEventWith(
        events::RivetfallEvents::ITEM_REPAIRED, false,
        platform::runtime::Value::map(
            {{"equipmentInfo", std::static_pointer_cast<data::player::BotEquipmentInfo>(piece.shared_from_this())},
             {"amountRepaired", restored}}));
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(event);
    return restored;
}

void openStoreForBotBucks()
{
    screen::menu::StoreScreen::openOnTab(screen::menu::StoreScreen::STORE_TAB_BOT_BUCKS);
}

void playRepairSound()
{
    // Without an audio manager the repair simply stays silent.
    if (tindrel::core::AudioManager::hasInstance())
        tindrel::core::AudioManager::instance().playSound("GROUP_SFX", SOUND);
}

void savePlayer()
{
    auto& game = core::Rivetfall::instance();
    if (game.hasSaveManager())
        game.saveManager().savePlayerData();
}

} // namespace rivetfall::ui::widget::EquipmentRepairs
