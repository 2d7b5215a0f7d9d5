#pragma once
#include <string>

#include "rivetfall/game/fight/FightEventBus.hpp"

namespace rivetfall::game::meters {

/// The player's stock of power-ups: how many of a kind are owned, and spending one.
class IPowerUpStock {
  public:
    virtual ~IPowerUpStock() = default;
    virtual int getNumPowerUps(int type) const = 0;
    virtual void usePowerUp(int type) = 0;
};

/// The charge behind one power-up meter, without its drawing. Energy chains of the player
/// charge it by their strength; each full charge readies one use, up to the number of that
/// power-up the player owns. Spending a ready use sends "ACTIVATE_POWERUP" and uses one owned
/// power-up up. A use can be spent only while a fight is on and it is the owner's turn, which
/// the battle sets: a power-up spent during the other side's turn would resolve into that turn.
class PowerUpMeterModel {
  public:
    static inline const std::string POWERUP_READY = "POWERUP_READY";
    static inline const std::string ACTIVATE_POWERUP = "ACTIVATE_POWERUP";
    static inline const std::string MISSING_MAX = "powerUpMaxes has no maximum for power-up type ";
    static inline const std::string MAX_NOT_POSITIVE = "powerUpMaxes must be above 0 for power-up type ";
    static constexpr int ENERGY_TILE_TYPE = 3;

    PowerUpMeterModel(int meterIndex, fight::FightEventBus& events, IPowerUpStock& stock);

    /// Binds the meter to its owner. Only player 0's meters take a type; `type` is the power-up
    /// assigned to the slot. Reads the charge of one use from "powerUpMaxes"; a missing entry
    /// throws MISSING_MAX and an entry of 0 or less MAX_NOT_POSITIVE, each followed by the type.
    void setupForPlayer(int ownerPlayerId, bool active, int type);

    /// Charges the meter with an energy chain's strength.
    void add(double value);
    /// The scripted fill: charges what is missing to the next use.
    void fill();
    /// A preview of the chain being drawn: an energy preview aimed at the owner sets the band;
    /// any other preview hides it.
    void onSelectionPreview(int type, int targetPlayerId, double delta, bool show);
    /// A touch that ends on the meter: spends one ready use. True when one was spent.
    bool spend();

    void onMatchStart() { _allowTouch = true; }
    void onRobotDefeated() { _allowTouch = false; }
    /// Whose turn it is (0 the player, 1 the enemy, -1 none).
    void setTurnPlayerId(int playerId) { _turnPlayerId = playerId; }

    int meterIndex() const { return _meterIndex; }
    int type() const { return _type; }
    int playerId() const { return _ownerPlayerId; }
    bool active() const { return _active; }
    double value() const { return _value; }
    double max() const { return _max; }
    int activeCount() const { return _activeCount; }
    double previewAmount() const { return _previewAmount; }
    bool previewShown() const { return _previewShown; }
    /// Ready uses over owned count ("2/3"), or none when the meter shows the empty text.
    std::string amountText() const;
    /// The ready button and glow show.
    bool readyShown() const;
    /// The fraction of the meter's height that the charge fills.
    double fillFraction() const { return _max > 0.0 ? _value / _max : 0.0; }
    /// Charging helps: the slot is the player's and holds fewer ready uses than it owns.
    bool wantsCharge() const { return _active && _activeCount < owned(); }

  private:
    int owned() const;

    int _meterIndex;
    fight::FightEventBus& _events;
    IPowerUpStock& _stock;
    int _ownerPlayerId = -1;
    int _type = -1;
    double _value = 0.0;
    double _max = 0.0;
    bool _active = false;
    int _activeCount = 0;
    bool _allowTouch = false;
    int _turnPlayerId = -1;
    double _previewAmount = 0.0;
    bool _previewShown = false;
};

} // namespace rivetfall::game::meters
