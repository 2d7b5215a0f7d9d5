/*
 * Collects chain strength as charge and converts each full charge into a ready use, which a touch
 * later spends. Ready uses are limited by the stock, which is asked anew at each call rather than
 * cached. setupForPlayer() must come first, because it supplies the type and the positive maximum
 * that charging divides by; touches also need onMatchStart() and the owner's turn.
 */
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"

#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

namespace rivetfall::game::meters {

using platform::runtime::Value;

PowerUpMeterModel::PowerUpMeterModel(int meterIndex, fight::FightEventBus& events, IPowerUpStock& stock)
    : _meterIndex(meterIndex), _events(events), _stock(stock)
{
}

void PowerUpMeterModel::setupForPlayer(int ownerPlayerId, bool active, int type)
{
    _ownerPlayerId = ownerPlayerId;
    _active = active;
    if (ownerPlayerId != 0) {
        _type = -1;
        return;
    }
    // A negative type reads entry 0 just to avoid a huge index after the cast; the next check then
    // throws.
    const auto max = data::TweakableData::getArrayValue("powerUpMaxes", static_cast<std::size_t>(type < 0 ? 0 : type));
    if (type < 0 || !max)
        throw platform::runtime::Error(MISSING_MAX + std::to_string(type));
    // A maximum of 0 would ready uses for nothing and leave the fill without a scale.
    if (!(*max > 0.0))
        throw platform::runtime::Error(MAX_NOT_POSITIVE + std::to_string(type));
    _type = type;
    _max = *max;
}

int PowerUpMeterModel::owned() const
{
    // For any other owner this is 0, which also stops add() before it meets a maximum that was
    // never set.
    if (_ownerPlayerId != 0 || _type < 0)
        return 0;
    return _stock.getNumPowerUps(_type);
}

void PowerUpMeterModel::add(double value)
{
    const int count = owned();
    if (!_active || count <= 0)
        return;
    _value += value;
    _previewAmount = 0.0;
    // With every owned use ready, the meter stays at full and further charge is lost.
    if (_activeCount >= count) {
        _value = _max;
        return;
    }
    // With a maximum of 10, a charge of 7 and two owned, adding 15 gives 22, then 12 and 2: two
    // uses ready, two events, 2 left over.
    while (_value >= _max && _activeCount < count) {
        _value -= _max;
        ++_activeCount;
        _events.dispatchEventWith(POWERUP_READY, Value::map({{"type", _type}}));
    }
}

void PowerUpMeterModel::fill()
{
    // Goes through add(), so the same conditions apply: an inactive meter or an empty stock stays
    // unfilled.
    add(_max - _value);
}

void PowerUpMeterModel::onSelectionPreview(int type, int targetPlayerId, double delta, bool show)
{
    if (type == ENERGY_TILE_TYPE) {
        // An energy preview that fails this test leaves the band as it was.
        if (_active && owned() > 0 && targetPlayerId == _ownerPlayerId) {
            _previewAmount = delta;
            _previewShown = show;
        }
        return;
    }
    _previewShown = false;
}

bool PowerUpMeterModel::spend()
{
    if (!_allowTouch || !_active || _activeCount <= 0 || _turnPlayerId != _ownerPlayerId)
        return false;
    --_activeCount;
    // The event goes out before the stock is reduced.
    _events.dispatchEventWith(ACTIVATE_POWERUP,
                              Value::map({{"playerId", _ownerPlayerId},
                                          {"powerUpType", _type},
                                          {"powerUpStrength", PowerUpTypes::getPowerUpStrength(_type)}}));
    if (_ownerPlayerId == 0)
        _stock.usePowerUp(_type);
    return true;
}

std::string PowerUpMeterModel::amountText() const
{
    const int count = owned();
    if (count > 0 && _active)
        return std::to_string(_activeCount) + "/" + std::to_string(count);
    return {};
}

bool PowerUpMeterModel::readyShown() const
{
    return owned() > 0 && _active && _activeCount > 0;
}

} // namespace rivetfall::game::meters
