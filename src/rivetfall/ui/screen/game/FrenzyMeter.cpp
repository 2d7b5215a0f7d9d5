/*
 * Draws a charge model it does not own and turns changes of that model into flashes, sounds and
 * pulses. bind hands over the model, and redraw then compares it with what was last shown
 * (_shownIndex, _shownActive, _shownEngaged), so an effect starts on the frame of a change and is
 * not started again while the state lasts. Bus events and touches alter the model first and call
 * redraw afterwards. Without a model, or before init has found the children, redraw does nothing.
 */
#include "rivetfall/ui/screen/game/FrenzyMeter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/display/Touch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/ui/screen/game/BoardAssets.hpp"
#include "rivetfall/ui/screen/game/TouchRelease.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen::game {

using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::TouchEvent;
using platform::display::TouchPhase;
using platform::display::Tween;
using rivetfall::game::meters::FrenzyMeterModel;
using tindrel::events::GlobalEventBus;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::TextField;
using widget::requiredChild;

namespace {

// The number is padded to four digits, so frame 7 gives a name ending in "0007".
std::string segmentFrameName(int frame)
{
    char number[16];
    std::snprintf(number, sizeof number, "%04d", frame);
    return FrenzyMeter::SEGMENT_FRAME + number;
}

} // namespace

FrenzyMeter::FrenzyMeter() = default;
FrenzyMeter::~FrenzyMeter() = default;

// Quarter q covers the fractions from q * 0.25 to the next quarter's start. With a fraction of
// 0.6, quarters 0 and 1 are full (frame 16), quarter 2 is 0.1 / 0.25 = 0.4 of the way (0.4 * 16 +
// 1 = 7.4, frame 7) and quarter 3 is empty (0). The outer minimum keeps a full quarter from asking
// for frame 17.
int FrenzyMeter::quarterFrame(int quarter, double segmentFraction)
{
    const double threshold = quarter * 0.25;
    if (!(segmentFraction > threshold))
        return 0;
    const double progress = std::min(segmentFraction - threshold, 0.25) / 0.25;
    return static_cast<int>(std::floor(std::min(progress * FRAMES_PER_QUARTER + 1, double(FRAMES_PER_QUARTER))));
}

void FrenzyMeter::init()
{
    _overlay = requiredChild<SpriteBase>(*this, "overlay", "FrenzyMeter");
    for (int q = 0; q < QUARTERS; ++q) {
        _fillImages[q] = requiredChild<SpriteBase>(*this, "fillImage_" + std::to_string(q), "FrenzyMeter");
        _fillImages[q]->setVisible(false);
    }
    _bonusOn = requiredChild<SpriteBase>(*this, "bonusOn", "FrenzyMeter");
    _multiplierText = requiredChild<TextField>(*this, "multiplierText", "FrenzyMeter");
    _activateImage = requiredChild<SpriteBase>(*this, "activateImage", "FrenzyMeter");
    _bonusOn->setAlpha(0);
    _activateImage->setVisible(false);
    SpriteBase::init();
    addEventListener(TouchEvent::TOUCH, EventListener::member(this, &FrenzyMeter::onTouch));
    listen(true);
}

// The _listening flag makes a repeated call harmless: a second registration would run a handler
// twice per event. Removal builds its listeners anew from the same object and methods, so it
// relies on such listeners comparing equal.
void FrenzyMeter::listen(bool on)
{
    if (on == _listening)
        return;
    _listening = on;
    const std::pair<const std::string&, EventListener> listeners[] = {
        {FILL_FRENZY_METER, EventListener::member(this, &FrenzyMeter::onFill)},
        {RivetfallEvents::FRENZY_UNLOCKED, EventListener::member(this, &FrenzyMeter::onUnlocked)}};
    for (const auto& [name, listener] : listeners) {
        if (on)
            GlobalEventBus::addEventListener(name, listener);
        else
            GlobalEventBus::removeEventListener(name, listener);
    }
}

void FrenzyMeter::onFill(Event&)
{
    if (_model)
        _model->fill();
    redraw();
}

void FrenzyMeter::onUnlocked(Event&)
{
    if (_model)
        _model->unlock();
    redraw();
}

void FrenzyMeter::dispose()
{
    removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &FrenzyMeter::onTouch));
    listen(false);
    // From here on a redraw returns at once, so the teardown below cannot reach into children that
    // are already released.
    _model = nullptr;
    _glowTween.reset();
    _pulse.reset();
    SpriteBase::dispose();
    _overlay.reset();
    _fillImages = {};
    _bonusOn.reset();
    _multiplierText.reset();
    _activateImage.reset();
}

void FrenzyMeter::bind(FrenzyMeterModel& model)
{
    _model = &model;
    // The first look of a charge is a rise from no segment: it flashes like any other.
    _shownIndex = -1;
    _shownActive = false;
    _shownEngaged = false;
    // Starting at the model's own value keeps the bar from easing over from the level of an
    // earlier charge.
    _representativeValue = model.value();
    redraw();
}

void FrenzyMeter::unbind()
{
    _model = nullptr;
    stopPulse();
}

void FrenzyMeter::reset()
{
    if (_model)
        _model->reset();
    redraw();
}

void FrenzyMeter::onUpdateBeforeChildren(double deltaTime)
{
    redraw();
    SpriteBase::onUpdateBeforeChildren(deltaTime);
}

void FrenzyMeter::redraw()
{
    if (!_model || !_overlay)
        return;
    setVisible(!_model->disabled());
    if (_model->disabled())
        return;
    // The order matters: followSegment puts the glow out or flashes it, and followFullState may
    // then light it for a full meter, replacing that flash. drawBar measures the charge from the
    // _shownIndex that followSegment has just stored.
    followSegment(_model->currentMultiplierIndex());
    followFullState();
    drawBar();
}

void FrenzyMeter::followSegment(int index)
{
    if (index == _shownIndex)
        return;
    const bool rose = index > _shownIndex;
    _shownIndex = index;
    dropGlowTween();
    _bonusOn->setAlpha(0);
    _multiplierText->setText("x" + std::to_string(_model->currentScoreMultiplier()));
    // The multiplier gives way to the invitation while the meter is full but not yet touched.
    _multiplierText->setVisible(!(_model->active() && !_model->frenzyAttackEngaged()));
    if (!rose)
        return;
    // The flash starts fully lit and fades to nothing; a fall to a lower segment has returned
    // above and stays silent.
    glowTo(0, GLOW_FLASH_SECONDS, 1);
    const auto picture = _bonusOn->image();
    auto burst = std::make_shared<tindrel::animation::particle::ParticleSystem>(SEGMENT_BURST);
    // The burst sits at the middle of the glow's picture, or of the sprite itself when it has no
    // picture.
    burst->setX(_bonusOn->x() + (picture ? picture->width() : _bonusOn->width()) / 2);
    burst->setY(_bonusOn->y() + (picture ? picture->height() : _bonusOn->height()) / 2);
    burst->setTouchable(false);
    addChild(burst);
    burst->start(BURST_SECONDS);
    BoardAssets::playSound(SEGMENT_SOUND);
}

// Acts on the edges of the two states and stores them at the end. If the meter is found both
// active and engaged in one pass, the first block starts the pulse and the second stops it again,
// so the result is the engaged look.
void FrenzyMeter::followFullState()
{
    const bool active = _model->active();
    const bool engaged = _model->frenzyAttackEngaged();
    if (active && !_shownActive) {
        _activateImage->setVisible(true);
        _multiplierText->setVisible(engaged);
        _overlayImage = OVERLAY_KELVO;
        _overlay->setImage(OVERLAY_KELVO);
        glowTo(1, GLOW_LIGHT_SECONDS, 0);
        startPulse();
    }
    if (engaged && !_shownEngaged) {
        stopPulse();
        _activateImage->setVisible(false);
        _multiplierText->setVisible(true);
    }
    if (!active && _shownActive) {
        // Emptied: the caption of the bonus, no invitation, the glow out.
        _overlayImage = OVERLAY_BONUS;
        _overlay->setImage(OVERLAY_BONUS);
        stopPulse();
        _activateImage->setVisible(false);
        _multiplierText->setVisible(true);
        dropGlowTween();
        _bonusOn->setAlpha(0);
    }
    _shownActive = active;
    _shownEngaged = engaged;
}

void FrenzyMeter::drawBar()
{
    const double value = _model->value();
    // The drawn charge closes a tenth of the gap per call: from 40 toward 50 it goes to 41, then
    // to 41.9. Such steps alone would not arrive, so a gap of 0.1 or less is closed at once.
    if (std::abs(value - _representativeValue) > 0.1)
        _representativeValue += (value - _representativeValue) / 10;
    else
        _representativeValue = value;
    const int count = _model->segmentCount();
    const double segment = count > 0 ? _model->max() / count : 0;
    // With a maximum of 100 in 4 segments, a segment is 25; a drawn charge of 40 in segment 1
    // gives (40 - 25) / 25 = 0.6. The clamp is needed because the drawn charge lags behind the
    // segment index and can lie below or above the current segment for some frames.
    const double fraction =
        segment > 0 ? std::clamp((_representativeValue - std::max(_shownIndex, 0) * segment) / segment, 0.0, 1.0) : 0.0;
    const std::uint32_t color = _model->currentScoreColor() & 0xFFFFFFu;
    for (int q = 0; q < QUARTERS; ++q) {
        const int frame = quarterFrame(q, fraction);
        const auto& quarter = _fillImages[q];
        quarter->setVisible(frame > 0);
        if (frame > 0 && frame != _quarterFrames[q])
            quarter->setImage(segmentFrameName(frame));
        if (frame > 0)
            quarter->setColor(color);
        _quarterFrames[q] = frame;
    }
    _overlay->setColor(color);
}

void FrenzyMeter::startPulse()
{
    stopPulse();
    _pulse = std::make_shared<Tween>(_activateImage, PULSE_SECONDS, "easeIn");
    _pulse->scaleTo(PULSE_SCALE);
    _pulse->setRepeatCount(0);
    _pulse->setReverse(true);
    addAnimatable(_pulse);
}

void FrenzyMeter::stopPulse()
{
    if (_pulse)
        removeAnimatable(_pulse.get());
    _pulse.reset();
    // The tween may be stopped halfway through a swing, so the picture is put back to its normal
    // size.
    if (_activateImage) {
        _activateImage->setScaleX(1);
        _activateImage->setScaleY(1);
    }
}

void FrenzyMeter::dropGlowTween()
{
    if (_glowTween)
        removeAnimatable(_glowTween.get());
    _glowTween.reset();
}

// Drops the running glow tween first, so that two tweens do not pull the same alpha in different
// directions.
void FrenzyMeter::glowTo(double alpha, double seconds, double from)
{
    dropGlowTween();
    _bonusOn->setAlpha(from);
    _glowTween = std::make_shared<Tween>(_bonusOn, seconds);
    _glowTween->fadeTo(alpha);
    addAnimatable(_glowTween);
}

void FrenzyMeter::onTouch(Event& event)
{
    if (!_model || !touchReleasedOver(event, *this))
        return;
    // The model decides whether the touch counts; a refused touch makes no sound and changes
    // nothing on screen.
    if (_model->touch()) {
        BoardAssets::playSound(ACTIVATE_SOUND);
        redraw();
    }
}

} // namespace rivetfall::ui::screen::game
