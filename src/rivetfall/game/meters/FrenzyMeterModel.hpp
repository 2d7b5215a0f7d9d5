#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rivetfall/game/fight/FightEventBus.hpp"

namespace rivetfall::game::board {
class GameTile;
} // namespace rivetfall::game::board

namespace rivetfall::game::meters {

/// The charge behind the kelvo meter, without its drawing. Scoring chains of the player charge
/// it; the charge falls into equal segments whose entry in the multiplier table is the score
/// multiplier of the player's chains. A full meter waits for a touch, which starts kelvo mode for
/// a number of the player's turns; when they are used up the meter empties and sends
/// "DEACTIVATE_FRENZY". Health changes of the player drain a partial charge. The events it sends
/// go out on the bus it was given; the battle forwards the events it hears to its operations.
class FrenzyMeterModel {
  public:
    static inline const std::string ACTIVATE_FRENZY = "ACTIVATE_FRENZY";
    static inline const std::string DEACTIVATE_FRENZY = "DEACTIVATE_FRENZY";
    static inline const std::string NO_MULTIPLIERS = "frenzyMeter.scoreMultipliers holds no multiplier";
    static inline const std::string MAX_NOT_POSITIVE = "frenzyMeter.max must be above 0";

    /// One colour per segment; an index past the table takes the last colour.
    static constexpr std::uint32_t SEGMENT_COLORS[] = {0xFFF06556u, 0xFFF0B256u, 0xFFF0E556u, 0xFF89F056u, 0xFF56E1F0u};
    static constexpr std::uint32_t WHITE = 0xFFFFFFFFu;

    /// The tuning of the meter under "frenzyMeter".
    struct Settings {
        double max = 0.0;
        std::vector<int> scoreMultipliers;
        double iconValue = 0.0;
        double chainLengthModifier = 0.0;
        int activatedNumTurns = 0;

        /// Reads the five values; a missing one throws the tweakables' error, an empty or
        /// missing multiplier list throws NO_MULTIPLIERS and a maximum of 0 or less MAX_NOT_POSITIVE.
        static Settings read();
    };

    /// Evaluates the first segment (a rise from none to segment 0).
    FrenzyMeterModel(Settings settings, fight::FightEventBus& events);

    /// Binds the meter to a player. A locked meter is disabled until unlock(). A maxOverride
    /// other than -1 replaces the maximum (-1 keeps it, an earlier override included); reads
    /// "frenzyMeter.segmentPercentageToRemoveOnHit" for the hit penalty.
    void setupForPlayer(int playerId, bool kelvoModeUnlocked, double maxOverride = -1.0);
    void unlock();

    /// The charge a chain is worth: its length raised to the length modifier, times the icon
    /// value; nothing for a plain chain holding defense, energy or coin tiles, or a combo chain
    /// joining defense and energy.
    double calculateFrenzyValue(const std::vector<std::shared_ptr<board::GameTile>>& selection) const;
    /// Charges the meter with one scoring chain of the player, then evaluates the segment and
    /// checks for a full meter. Ignored while disabled or while charging is switched off.
    void add(const std::vector<std::shared_ptr<board::GameTile>>& selection);
    /// Switches charging off or on (the tutorial override "disableFrenzyMeter").
    void setChargingDisabled(bool disabled) { _chargingDisabled = disabled; }

    /// A touch that ends on the meter: starts kelvo mode when the meter is full and kelvo mode
    /// does not run yet, sending "ACTIVATE_FRENZY" {playerId, numTurns}. True when it started.
    bool touch();
    void enableTouch() { _touchEnabled = true; }
    void disableTouch() { _touchEnabled = false; }

    /// A completed turn: the player's turns count kelvo mode down.
    void onTurnComplete(int playerId);
    /// A health change of a robot: a partial charge of the player's meter drains.
    void onHealthChanged(int playerId);
    /// Fills the meter at once (the scripted fill; charging being off does not stop it).
    void fill();
    /// Empties the meter and leaves kelvo mode, announcing nothing.
    void reset();
    /// The per-frame evaluation of the segment, once the match has started.
    void update();
    void onMatchStart() { _updatePaused = false; }

    bool disabled() const { return _disabled; }
    bool active() const { return _active; }
    bool frenzyAttackEngaged() const { return _frenzyAttackEngaged; }
    double value() const { return _value; }
    double max() const { return _max; }
    int currentScoreMultiplier() const { return _scoreMultiplier; }
    int currentMultiplierIndex() const { return _currentMultiplierIndex; }
    std::uint32_t currentScoreColor() const { return colorForSegment(_currentMultiplierIndex); }
    int activeTurnsRemaining() const { return _activeTurnsRemaining; }
    double amountToRemoveOnHit() const { return _amountToRemoveOnHit; }
    int segmentCount() const { return static_cast<int>(_settings.scoreMultipliers.size()); }
    bool updatePaused() const { return _updatePaused; }

    /// Called with the new index each time the segment rises (the flash, burst and sound).
    void setOnSegmentRise(std::function<void(int index)> onRise) { _onSegmentRise = std::move(onRise); }

    /// The colour of a segment; white for none, the last colour past the table.
    static std::uint32_t colorForSegment(int index);

  private:
    void updateScoreMultiplier();
    void checkActivation();

    Settings _settings;
    fight::FightEventBus& _events;
    std::function<void(int)> _onSegmentRise;
    int _playerId = -1;
    bool _disabled = false;
    bool _chargingDisabled = false;
    bool _touchEnabled = true;
    double _value = 0.0;
    bool _active = false;
    bool _frenzyAttackEngaged = false;
    bool _updatePaused = true;
    int _scoreMultiplier = 0;
    int _currentMultiplierIndex = -1;
    int _activeTurnsRemaining = 0;
    double _amountToRemoveOnHit = 0.0;
    double _max = 0.0;
};

} // namespace rivetfall::game::meters
