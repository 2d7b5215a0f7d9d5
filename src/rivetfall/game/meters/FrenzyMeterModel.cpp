/*
 * Turns tile chains into a charge, the charge into a score multiplier, and a full charge into a
 * timed mode. The meter moves through three states: charging, active (full and waiting for a
 * touch) and engaged (counting turns), and reset() leads back to the first. The segment index is
 * derived from the charge, so code that changes the charge either evaluates it at once or leaves
 * that to update(). Call setupForPlayer() before the fight, since it works out the hit penalty,
 * and onMatchStart() before update() has an effect.
 */
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/board/TileTypes.hpp"

namespace rivetfall::game::meters {

using data::TweakableData;
using platform::runtime::Value;

namespace {

// The tile type must lie between 0 and 31 to fit the mask.
constexpr std::uint32_t bit(int tileType)
{
    return 1u << static_cast<unsigned>(tileType);
}

// A path of the record that is not there throws; an existing member that is no number reads 0.
double requiredNumber(const std::string& path)
{
    if (TweakableData::getObject(path).isNull())
        throw platform::runtime::Error(TweakableData::PATH_NOT_FOUND + path);
    return TweakableData::getNumberData(path);
}

} // namespace

FrenzyMeterModel::Settings FrenzyMeterModel::Settings::read()
{
    Settings settings;
    settings.max = requiredNumber("frenzyMeter.max");
    const Value multipliers = TweakableData::getArray("frenzyMeter.scoreMultipliers");
    // A value that is no list leaves the table empty, which the check below turns into an error.
    if (multipliers.isList()) {
        for (const Value& entry : multipliers.asList())
            settings.scoreMultipliers.push_back(static_cast<int>(entry.toInt()));
    }
    settings.iconValue = requiredNumber("frenzyMeter.iconValue");
    settings.chainLengthModifier = requiredNumber("frenzyMeter.chainLengthModifier");
    settings.activatedNumTurns = static_cast<int>(requiredNumber("frenzyMeter.activatedNumTurns"));
    // An empty table would leave no segment to read and divide the charge by zero.
    if (settings.scoreMultipliers.empty())
        throw platform::runtime::Error(NO_MULTIPLIERS);
    // Written as a negated comparison so that NaN is refused too.
    if (!(settings.max > 0.0))
        throw platform::runtime::Error(MAX_NOT_POSITIVE);
    return settings;
}

// The maximum is taken from the member, not from the parameter, which has been moved from by then;
// this relies on _settings being declared before _max.
FrenzyMeterModel::FrenzyMeterModel(Settings settings, fight::FightEventBus& events)
    : _settings(std::move(settings)), _events(events), _max(_settings.max)
{
    // Settings can also be filled in without read(), so its two checks are repeated here.
    if (_settings.scoreMultipliers.empty())
        throw platform::runtime::Error(NO_MULTIPLIERS);
    if (!(_max > 0.0))
        throw platform::runtime::Error(MAX_NOT_POSITIVE);
    // The index starts at -1, so this call always loads the first multiplier. No rise callback can
    // be set yet, so none is called.
    updateScoreMultiplier();
}

std::uint32_t FrenzyMeterModel::colorForSegment(int index)
{
    if (index < 0)
        return WHITE;
    // Five colours, so index 7 takes the one at 4.
    constexpr int count = static_cast<int>(std::size(SEGMENT_COLORS));
    return SEGMENT_COLORS[std::min(index, count - 1)];
}

void FrenzyMeterModel::setupForPlayer(int playerId, bool kelvoModeUnlocked, double maxOverride)
{
    _playerId = playerId;
    // Only ever sets the flag; a meter that is already disabled stays so until unlock().
    if (playerId == 0 && !kelvoModeUnlocked)
        _disabled = true;
    if (maxOverride != -1.0) {
        if (!(maxOverride > 0.0))
            throw platform::runtime::Error(MAX_NOT_POSITIVE);
        _max = maxOverride;
    }
    // Must come after the override so that the penalty fits the new maximum: 100 over 5 segments
    // with a share of 0.5 removes 10 per hit.
    _amountToRemoveOnHit = _max / segmentCount() * requiredNumber("frenzyMeter.segmentPercentageToRemoveOnHit");
}

void FrenzyMeterModel::unlock()
{
    _disabled = false;
}

double FrenzyMeterModel::calculateFrenzyValue(const std::vector<std::shared_ptr<board::GameTile>>& selection) const
{
    double n = static_cast<double>(selection.size());
    const board::ComboSignature signature = board::TileCombo::calculateSignature(selection);
    const std::uint32_t defense = bit(board::TileTypes::TILE_TYPE_DEFENSE);
    const std::uint32_t energy = bit(board::TileTypes::TILE_TYPE_ENERGY);
    const std::uint32_t coin = bit(board::TileTypes::TILE_TYPE_COIN);
    // A combo chain is refused only when it joins defense and energy; either of them alone still
    // charges. A plain chain is refused for any one of the three types.
    if (signature.fusionCount > 0) {
        if ((signature.signature & defense) != 0 && (signature.signature & energy) != 0)
            n = 0.0;
    } else if ((signature.signature & (defense | energy | coin)) != 0) {
        n = 0.0;
    }
    // For a modifier of 2 and an icon value of 3, a chain of 4 is worth 16 * 3 = 48. A length of 0
    // gives 0 as long as the modifier is above 0.
    return std::pow(n, _settings.chainLengthModifier) * _settings.iconValue;
}

void FrenzyMeterModel::add(const std::vector<std::shared_ptr<board::GameTile>>& selection)
{
    if (_disabled || _chargingDisabled)
        return;
    // The inner limit keeps a negative worth from draining the meter, the outer one stops the
    // charge at the maximum.
    _value = std::min(_value + std::max(calculateFrenzyValue(selection), 0.0), _max);
    updateScoreMultiplier();
    checkActivation();
}

void FrenzyMeterModel::updateScoreMultiplier()
{
    const int count = segmentCount();
    // A charge of 50 out of 100 over 5 segments gives 2.5, so index 2. A full meter gives 5, which
    // the upper limit brings back to 4, the last entry.
    const double position = std::min(std::max(_value / _max * count, 0.0), static_cast<double>(count - 1));
    const int index = static_cast<int>(position);
    if (index == _currentMultiplierIndex)
        return;
    // The callback runs only on the way up, and after index and multiplier are stored, so it can
    // read the new values. A jump over several segments calls it once, with the final index.
    const bool rose = index > _currentMultiplierIndex;
    _currentMultiplierIndex = index;
    _scoreMultiplier = _settings.scoreMultipliers[static_cast<std::size_t>(index)];
    if (rose && _onSegmentRise)
        _onSegmentRise(index);
}

void FrenzyMeterModel::checkActivation()
{
    // Becoming active does not start the mode; that takes a touch.
    if (_value >= _max && !_active) {
        _value = _max;
        _active = true;
    }
}

bool FrenzyMeterModel::touch()
{
    if (!_touchEnabled || !_active || _frenzyAttackEngaged)
        return false;
    // Set before the event goes out, so a second touch from a listener is turned away.
    _frenzyAttackEngaged = true;
    _activeTurnsRemaining = _settings.activatedNumTurns;
    _events.dispatchEventWith(ACTIVATE_FRENZY,
                              Value::map({{"playerId", _playerId}, {"numTurns", _settings.activatedNumTurns}}));
    return true;
}

void FrenzyMeterModel::onTurnComplete(int playerId)
{
    if (playerId != 0 || _disabled || !_frenzyAttackEngaged)
        return;
    --_activeTurnsRemaining;
    // With 3 turns the count goes 2, 1, 0 and the third turn ends the mode.
    if (_activeTurnsRemaining <= 0) {
        // Emptied before the event is sent, so listeners find the meter already back at the first
        // segment.
        reset();
        _events.dispatchEventWith(DEACTIVATE_FRENZY, Value::map({{"playerId", _playerId}}));
    }
}

void FrenzyMeterModel::onHealthChanged(int playerId)
{
    // An active meter is spared, so hits cannot undo a full charge before or during the mode.
    if (playerId != 0 || _disabled || _active)
        return;
    // The segment follows at the next per-frame update, as the drawn bar does.
    _value = std::max(_value - std::max(_amountToRemoveOnHit, 0.0), 0.0);
}

void FrenzyMeterModel::fill()
{
    if (_disabled)
        return;
    // Does not ask whether charging is switched off, unlike add().
    _value = _max;
    updateScoreMultiplier();
    checkActivation();
}

void FrenzyMeterModel::reset()
{
    _value = 0.0;
    _active = false;
    _frenzyAttackEngaged = false;
    _activeTurnsRemaining = 0;
    updateScoreMultiplier();
}

void FrenzyMeterModel::update()
{
    if (_disabled || _updatePaused)
        return;
    updateScoreMultiplier();
}

} // namespace rivetfall::game::meters
