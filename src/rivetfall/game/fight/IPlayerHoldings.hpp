#pragma once
#include <vector>

#include "rivetfall/game/meters/PowerUpMeterModel.hpp"

namespace rivetfall::game::fight {

/// What the player brings to a fight: the power-ups owned (the stock its meters spend from), the
/// power-up slots owned and the type assigned to each, whether kelvo mode is unlocked, and the
/// premium currency the extra-moves offer is bought with. The game's player record stands
/// behind it (PlayerInfoHoldings); the rules' tests use plain fields.
class IPlayerHoldings : public meters::IPowerUpStock {
  public:
    /// The power-up type of each slot, by slot; empty when the player has assigned none.
    virtual std::vector<int> powerUpAssignments() const = 0;
    virtual int powerUpSlotsOwned() const = 0;
    virtual bool kelvoModeUnlocked() const = 0;
    virtual int premiumCurrency() const = 0;
    virtual void spendPremiumCurrency(int amount) = 0;
};

} // namespace rivetfall::game::fight
