/*
 * Keeps one player's value and maximum and shows them as a bar, a preview bar and a text. Change
 * events from the global bus pass through onChangeEvent to change, which limits the value, redraws
 * both bars and plays a loss flash or a gain effect; preview events go to forecast instead. setTo
 * writes the same state without any effect. Set-up runs in order: init finds the children and
 * starts listening, and setupForPlayer then needs those children to set the direction and the
 * first values.
 */
#include "rivetfall/ui/widget/BattleMeter.hpp"

#include <algorithm>
#include <cmath>

#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"
#include "tindrel/ui/widget/ProgressBar.hpp"
#include "tindrel/ui/widget/QuadSprite.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Tween;
using platform::runtime::Function;
using tindrel::events::GlobalEventBus;
using tindrel::ui::layout::LayoutUtil;
using tindrel::ui::widget::AnimatedSprite;
using tindrel::ui::widget::ProgressBar;
using tindrel::ui::widget::QuadSprite;
using tindrel::ui::widget::TextField;

BattleMeter::BattleMeter(std::string changeEvent, std::string textChild, std::string gainChild)
    : _changeEvent(std::move(changeEvent)), _textChild(std::move(textChild)), _gainChild(std::move(gainChild))
{
}

// Both numbers are cut toward zero, not rounded: 37.9 of 120 reads "37 / 120".
std::string BattleMeter::textFor(double value, double max)
{
    return std::to_string(static_cast<long long>(std::trunc(value))) + " / " +
           std::to_string(static_cast<long long>(std::trunc(max)));
}

// The result stays within 0 to 1 even when the value exceeds the maximum: 150 of 100 gives a full
// bar.
double BattleMeter::fraction(double value, double max)
{
    // A robot without a shield has a maximum of 0: its bar stands empty.
    if (!(max > 0))
        return 0;
    return std::clamp(value / max, 0.0, 1.0);
}

// Raises a remainder between 0 and 1 to 1, because the truncated text would otherwise read 0 while
// something is left: 0.4 becomes 1, and 0 stays 0.
double BattleMeter::kept(double value)
{
    return value > 0 && value < 1 ? 1 : value;
}

void BattleMeter::setupFromLayout(const Value& item)
{
    _flashPosition = LayoutUtil::getPointValue(item, "flashPosition");
    _flashSize = LayoutUtil::getPointValue(item, "flashSize");
    SpriteBase::setupFromLayout(item);
}

void BattleMeter::init()
{
    const std::string owner = platform::runtime::shortName(qualifiedClassName());
    _meter = requiredChild<ProgressBar>(*this, METER_CHILD, owner);
    _preview = requiredChild<ProgressBar>(*this, PREVIEW_CHILD, owner);
    _text = requiredChild<TextField>(*this, _textChild, owner);
    _gainEffect = requiredChild<AnimatedSprite>(*this, _gainChild, owner);
    _gainEffect->setVisible(false);
    SpriteBase::init();
    // Listening starts last, so no event can reach the meter before its children are found.
    listen(true);
}

// The flag makes repeated calls harmless and keeps one registration per event. Removal builds its
// listeners from the same object and methods as adding did.
void BattleMeter::listen(bool on)
{
    if (on == _listening)
        return;
    _listening = on;
    const auto changed = EventListener::member(this, &BattleMeter::onChangeEvent);
    const auto preview = EventListener::member(this, &BattleMeter::onPreviewEvent);
    if (on) {
        GlobalEventBus::addEventListener(_changeEvent, changed);
        GlobalEventBus::addEventListener(RivetfallEvents::SELECTION_PREVIEW_CHANGED, preview);
    } else {
        GlobalEventBus::removeEventListener(_changeEvent, changed);
        GlobalEventBus::removeEventListener(RivetfallEvents::SELECTION_PREVIEW_CHANGED, preview);
    }
}

// Leaves the bus first, so no event arrives while the children are being released.
void BattleMeter::dispose()
{
    listen(false);
    _gainHide.reset();
    SpriteBase::dispose();
    _meter.reset();
    _preview.reset();
    _text.reset();
    _gainEffect.reset();
}

void BattleMeter::setupForPlayer(int playerId, const std::string& direction, double value, double max)
{
    _playerId = playerId;
    _meter->setProgressDirection(direction);
    _preview->setProgressDirection(direction);
    setTo(value, max);
}

void BattleMeter::setTo(double value, double max)
{
    _value = kept(value);
    _max = max;
    showBars(_value, _value);
    refreshText();
}

void BattleMeter::change(double delta)
{
    // Limited first, then raised: 10 with a delta of -9.5 leaves 0.5, stored as 1, and the next
    // change starts from that 1. A delta of -50 ends at 0.
    _value = kept(std::clamp(_value + delta, 0.0, std::max(_max, 0.0)));
    showBars(_value, _value);
    if (delta < 0)
        playLossFlash();
    else
        playGainEffect();
    refreshText();
}

// Outside a forecast both bars get the same value, which also wipes an earlier preview.
void BattleMeter::showBars(double meterValue, double previewValue)
{
    _meter->setProgress(fraction(meterValue, _max));
    _preview->setProgress(fraction(previewValue, _max));
}

void BattleMeter::refreshText()
{
    if (_text)
        _text->setText(textFor(_value, _max));
}

// Each loss adds its own quad, so flashes in quick succession can overlap. The quad takes no
// touches, and it is removed and disposed once its fade ends.
void BattleMeter::playLossFlash()
{
    auto flash = std::make_shared<QuadSprite>();
    flash->setX(_flashPosition.x);
    flash->setY(_flashPosition.y);
    flash->setWidth(_flashSize.x);
    flash->setHeight(_flashSize.y);
    flash->setTouchable(false);
    addChild(flash);
    auto fade = std::make_shared<Tween>(flash, FLASH_SECONDS, "easeOut");
    fade->fadeTo(0);
    // The weak pointer keeps the completion callback from holding the quad alive by itself.
    const std::weak_ptr<QuadSprite> weak = flash;
    fade->setOnComplete(Function::keyed(this, "flashDone", [weak] {
        if (const auto done = weak.lock()) {
            done->removeFromParent();
            done->dispose();
        }
    }));
    addAnimatable(fade);
}

void BattleMeter::playGainEffect()
{
    if (!_gainEffect)
        return;
    _gainEffect->setVisible(true);
    // A second gain before the first one's end keeps the effect up 0.8 s from the later one.
    if (_gainHide)
        removeAnimatable(_gainHide.get());
    _gainHide = delayCall(GAIN_EFFECT_SECONDS, Function::keyed(this, "gainHide", [this] {
                              if (_gainEffect)
                                  _gainEffect->setVisible(false);
                          }));
}

// Both players' meters hear the same bus, so events for another player id are dropped here.
void BattleMeter::onChangeEvent(Event& event)
{
    const Value& data = event.data();
    if (!data.isMap() || data.get("playerId").toInt() != _playerId)
        return;
    change(data.get("delta").toNumber());
}

// A preview names its player under "targetPlayerId", not "playerId" as a change does.
void BattleMeter::onPreviewEvent(Event& event)
{
    const Value& data = event.data();
    if (!data.isMap() || data.get("targetPlayerId").toInt() != _playerId)
        return;
    forecast(data);
}

} // namespace rivetfall::ui::widget
