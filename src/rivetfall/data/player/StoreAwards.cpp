/*
 * Turns a store transaction into changes on the player record: awardPurchase takes the price and
 * hands over the goods, awardSellPrice pays out for an item. Both reach the balances through
 * balance and setBalance, which map a currency name to its field, so a new spendable currency has
 * to be added to both. The save hook runs after the record has changed and before the analytics
 * event is sent. Affordability is settled before anything is touched, so a refused purchase needs
 * no rollback.
 */
#include "rivetfall/data/player/StoreAwards.hpp"

#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraCurrencyEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraPurchaseEvent.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using tindrel::analytics::tallyra::TallyraCurrencyEvent;
using tindrel::analytics::tallyra::TallyraEvent;
using tindrel::analytics::tallyra::TallyraPurchaseEvent;

namespace rivetfall::data::player {

namespace {

// Also serves as the test for a currency held on the record: "money" and "lives" give nullopt, so
// check the result before dereferencing it.
std::optional<std::int32_t> balance(const PlayerInfo& player, const std::string& currency)
{
    if (currency == "botbucks")
        return player.botBucks();
    if (currency == "qbits")
        return player.qbits();
    if (currency == "keys")
        return player.keys();
    return std::nullopt;
}

// An unknown name changes nothing, so callers ask balance first.
void setBalance(PlayerInfo& player, const std::string& currency, std::int32_t value)
{
    if (currency == "botbucks")
        player.setBotBucks(value);
    else if (currency == "qbits")
        player.setQbits(value);
    else if (currency == "keys")
        player.setKeys(value);
}

std::string textOf(const std::optional<std::string>& text) { return text.value_or(""); }

} // namespace

std::function<void()>& StoreAwards::savePlayerData()
{
    // One hook shared by the whole program, created on first use and returned by reference so that
    // the setter in the header can assign to it.
    static std::function<void()> save;
    return save;
}

bool StoreAwards::canAfford(const StoreItem& item, const PlayerInfo& player)
{
    const std::string currency = textOf(item.currencyType());
    if (currency == "money")
        return true;
    // Keys are compared like the other balances, so a purchase never drives them below 0.
    const auto owned = balance(player, currency);
    // Owning exactly the cost is enough: 50 keys buy an item that costs 50, 49 do not.
    return owned && *owned >= item.cost();
}

PurchaseReturnData StoreAwards::awardPurchase(const std::shared_ptr<StoreItem>& item, PlayerInfo& player,
                                              const std::string& source, const std::optional<std::string>& subsource,
                                              const std::optional<ProductInfo>& productInfo,
                                              const std::optional<std::string>& transactionId)
{
    PurchaseReturnData result;
    const std::string currency = textOf(item->currencyType());
    // An item with no known currency could be neither charged nor reported: it is refused.
    if (!canAfford(*item, player) || (currency == "money" && !productInfo))
        return result;
    // From here the purchase goes through: the currency is either "money" with its productInfo
    // present, or one for which balance has a value. The dereferences below rely on that.
    result.success = true;
    const std::int32_t price = item->cost();
    const std::string itemType = textOf(item->itemType());
    const std::string itemName = textOf(item->itemName());

    // Held by the base type because the grant below may add incoming currency to whichever kind of
    // event was created.
    std::shared_ptr<TallyraEvent> event;
    if (currency == "money") {
        event = std::make_shared<TallyraPurchaseEvent>(productInfo->currencyCode, productInfo->price,
                                                       item->revenue().value_or(0.0), transactionId, itemType, "",
                                                       itemName, item->quantity());
    } else {
        event = std::make_shared<TallyraCurrencyEvent>();
        event->addCurrencyOut(currency, price, source, subsource, itemType, "", itemName, item->quantity());
        // The charge is written before the grant, which reads the balance afresh. Buying 500
        // botbucks for 20 of 100 qbits leaves 80 qbits, then adds the 500, and the one event
        // carries both movements.
        setBalance(player, currency, *balance(player, currency) - price);
    }

    if (itemType == "currency") {
        if (itemName == "lives") {
            // Lives are no balance here, so they go through increaseLife and add no incoming
            // currency to the event.
            player.increaseLife(item->quantity(), true);
        } else if (balance(player, itemName)) {
            event->addCurrencyIn(itemName, item->quantity(), source, subsource, "currency", "", currency, price);
            setBalance(player, itemName, *balance(player, itemName) + item->quantity());
        }
    } else if (itemType == "equipment") {
        if (auto equipment = std::dynamic_pointer_cast<BotEquipmentData>(item)) {
            result.equipment = player.addNewEquipment(equipment);
            // The owned piece is stored in the result first, since the event carries it. Listeners
            // are called before the save below.
            tindrel::events::GlobalEventBus::dispatchEventWith(events::RivetfallEvents::ITEM_PURCHASED, false,
                                                               result.equipment);
        }
    }

    // Tested first because calling an empty std::function throws. It runs once charge and grant
    // are both done, so the save holds the two together.
    if (savePlayerData())
        savePlayerData()();
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(event);
    return result;
}

void StoreAwards::awardSellPrice(const StoreItem& item, PlayerInfo& player, const std::string& source,
                                 const std::optional<std::string>& subsource, std::int32_t overrideSellPrice)
{
    // Only -1 selects the item's own sell price; an override of 0 pays 0.
    const std::int32_t amount = overrideSellPrice == -1 ? item.sellPrice() : overrideSellPrice;
    auto event = std::make_shared<TallyraCurrencyEvent>();
    const std::string currency = textOf(item.sellCurrency());
    if (currency == "botbucks" || currency == "qbits") {
        event->addCurrencyIn(currency, amount, source, subsource, textOf(item.itemType()), "", textOf(item.itemName()),
                             item.quantity());
        // This method pays and nothing more: taking the sold item away from the player is up to
        // the caller.
        setBalance(player, currency, *balance(player, currency) + amount);
    }
    if (savePlayerData())
        savePlayerData()();
    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(event);
}

} // namespace rivetfall::data::player
