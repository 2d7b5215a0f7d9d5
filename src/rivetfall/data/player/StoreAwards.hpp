#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rivetfall/data/StoreItem.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"

namespace rivetfall::data::player {

class PlayerInfo;

/// The price and currency of a product that the device's billing sold for real money.
struct ProductInfo {
    std::string currencyCode;
    double price = 0.0;
};

/// The result of an award: whether the item was affordable and awarded, and the new owned
/// piece for equipment.
struct PurchaseReturnData {
    bool success = false;
    std::shared_ptr<BotEquipmentInfo> equipment;
};

/// Buying and selling store items against the player record: charge, grant, save at once and
/// report to analytics, in that order.
class StoreAwards {
public:
    static inline const std::string UNKNOWN_CURRENCY = "StoreItem has no known currency type: ";

    /// Writes the player's save at once; the game singleton installs it from init until it is
    /// disposed, and the hook must not outlive what it calls. Without one nothing is saved.
    static void setSavePlayerData(std::function<void()> save) { savePlayerData() = std::move(save); }

    /// "botbucks", "qbits" and "keys" compare the balance with the cost; "money" is always affordable;
    /// any other currency never is.
    static bool canAfford(const StoreItem& item, const PlayerInfo& player);
    /// Charges, grants, saves and reports the item; success false and no effect when it cannot be
    /// afforded or names no known currency.
    static PurchaseReturnData awardPurchase(const std::shared_ptr<StoreItem>& item, PlayerInfo& player,
                                            const std::string& source = "Unknown",
                                            const std::optional<std::string>& subsource = std::nullopt,
                                            const std::optional<ProductInfo>& productInfo = std::nullopt,
                                            const std::optional<std::string>& transactionId = std::nullopt);
    /// Pays out the sell price (or the override when not -1), saves and reports it.
    static void awardSellPrice(const StoreItem& item, PlayerInfo& player, const std::string& source = "Unknown",
                               const std::optional<std::string>& subsource = std::nullopt,
                               std::int32_t overrideSellPrice = -1);

private:
    static std::function<void()>& savePlayerData();
};

} // namespace rivetfall::data::player
