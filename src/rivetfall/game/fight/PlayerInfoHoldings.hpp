#pragma once
#include "rivetfall/game/fight/IPlayerHoldings.hpp"

namespace rivetfall::data::player {
class PlayerInfo;
}

namespace rivetfall::game::fight {

/// The player's holdings as the player record keeps them: its power-ups, slots and assignments,
/// its kelvo lock and its qbits. The record must outlive it; spending changes the record.
class PlayerInfoHoldings : public IPlayerHoldings {
  public:
    explicit PlayerInfoHoldings(data::player::PlayerInfo& player) : _player(player) {}

    int getNumPowerUps(int type) const override;
    void usePowerUp(int type) override;
    std::vector<int> powerUpAssignments() const override;
    int powerUpSlotsOwned() const override;
    bool kelvoModeUnlocked() const override;
    int premiumCurrency() const override;
    void spendPremiumCurrency(int amount) override;

  private:
    data::player::PlayerInfo& _player;
};

} // namespace rivetfall::game::fight
