/*
 * Draws a borrowed charge model as a clipped fill with a preview band above it, and passes player
 * input and bus events on to that model. The model keeps the charge and the view keeps sizes, slot
 * settings and the last icon drawn, so redraw can be called at any time and runs each frame.
 * Setup, binding and init may come in any order: redraw does nothing until the children are found,
 * and hides the meter until it is both active and bound.
 */
#include "rivetfall/ui/screen/game/PowerUpMeter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Touch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/ui/screen/game/BoardAssets.hpp"
#include "rivetfall/ui/screen/game/TouchRelease.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen::game {

using events::RivetfallEvents;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::TouchEvent;
using platform::display::TouchPhase;
using rivetfall::game::meters::PowerUpMeterModel;
using rivetfall::game::meters::PowerUpTypes;
using tindrel::events::GlobalEventBus;
using tindrel::ui::SpriteBase;
using tindrel::ui::layout::LayoutUtil;
using tindrel::ui::widget::TextField;
using widget::requiredChild;

namespace {

/// The width of a child's picture (its image when it has one).
double pictureWidth(const SpriteBase& sprite)
{
    // The picture's own size is used where there is one, since clip rectangles are laid out
    // against it.
    const auto picture = sprite.image();
    return picture ? picture->width() : sprite.width();
}

double pictureHeight(const SpriteBase& sprite)
{
    const auto picture = sprite.image();
    return picture ? picture->height() : sprite.height();
}

} // namespace

PowerUpMeter::PowerUpMeter() = default;
PowerUpMeter::~PowerUpMeter() = default;

void PowerUpMeter::setupFromLayout(const Value& item)
{
    // Read before the base call, which ends in init, so the index is already set when init runs.
    _meterIndex = LayoutUtil::getIntValue(item, "powerUpMeterIndex", 0);
    SpriteBase::setupFromLayout(item);
}

void PowerUpMeter::init()
{
    _previewImage = requiredChild<SpriteBase>(*this, "previewImage", "PowerUpMeter");
    _fillImage = requiredChild<SpriteBase>(*this, "fillImage", "PowerUpMeter");
    _iconOverlay = requiredChild<SpriteBase>(*this, "iconOverlay", "PowerUpMeter");
    _buttonImage = requiredChild<SpriteBase>(*this, "buttonImage", "PowerUpMeter");
    _itemGlow = requiredChild<widget::GlowSpinner>(*this, "itemGlow", "PowerUpMeter");
    _amountText = requiredChild<TextField>(*this, "amountText", "PowerUpMeter");
    _buttonImage->setVisible(false);
    _itemGlow->setVisible(false);
    // The full sizes are taken once, before the first clip is set, and later clips are worked out
    // from them.
    _meterHeight = pictureHeight(*_fillImage);
    _meterWidth = pictureWidth(*_fillImage);
    _previewWidth = pictureWidth(*_previewImage);
    _fillImage->setClipRect(Rectangle{0, 0, _meterWidth, _meterHeight});
    // An empty strip at the bottom edge, so no preview shows before a model supplies one.
    _previewImage->setClipRect(Rectangle{0, _meterHeight, _previewWidth, 0});
    SpriteBase::init();
    addEventListener(TouchEvent::TOUCH, EventListener::member(this, &PowerUpMeter::onTouch));
    listen(true);
    redraw();
}

void PowerUpMeter::listen(bool on)
{
    // Makes repeated calls harmless: a second listen(true) adds no duplicate listeners, and
    // dispose without a finished init removes none.
    if (on == _listening)
        return;
    _listening = on;
    // Adding and removing share one table, so the two sides cannot drift apart.
    const std::pair<const std::string&, EventListener> listeners[] = {
        {RivetfallEvents::SELECTION_PREVIEW_CHANGED, EventListener::member(this, &PowerUpMeter::onPreview)},
        {FILL_POWERUP_METER, EventListener::member(this, &PowerUpMeter::onFill)}};
    for (const auto& [name, listener] : listeners) {
        if (on)
            GlobalEventBus::addEventListener(name, listener);
        else
            GlobalEventBus::removeEventListener(name, listener);
    }
}

void PowerUpMeter::onPreview(Event& event)
{
    const Value& data = event.data();
    // Events that arrive while nothing is bound, or whose data is not a map, are dropped.
    if (!_model || !data.isMap())
        return;
    // The board's clearing previews carry no type.
    const int type = data.has("type") ? static_cast<int>(data.get("type").toInt()) : -1;
    _model->onSelectionPreview(type, static_cast<int>(data.get("targetPlayerId").toInt()), data.get("delta").toNumber(),
                               data.get("show").toBool());
    redraw();
}

void PowerUpMeter::onFill(Event& event)
{
    // Fill events for players other than 0 are ignored.
    if (!_model || event.data().get("playerId").toInt() != 0)
        return;
    _model->fill();
    redraw();
}

void PowerUpMeter::dispose()
{
    removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &PowerUpMeter::onTouch));
    listen(false);
    // The model is not owned, so it is let go of and not destroyed.
    _model = nullptr;
    SpriteBase::dispose();
    _previewImage.reset();
    _fillImage.reset();
    _iconOverlay.reset();
    _buttonImage.reset();
    _itemGlow.reset();
    _amountText.reset();
}

void PowerUpMeter::setupForPlayer(int ownerPlayerId, bool active, int element)
{
    _ownerPlayerId = ownerPlayerId;
    _active = active;
    _element = element;
    // An active slot drops the locked picture, so one that was locked before can be set up again
    // as owned.
    if (active)
        clearImage();
    else
        setImage(LOCKED_IMAGE);
    redraw();
}

void PowerUpMeter::bind(PowerUpMeterModel& model)
{
    // Just the address is kept: the model has to stay alive until unbind, dispose or the next
    // bind.
    _model = &model;
    redraw();
}

void PowerUpMeter::unbind()
{
    _model = nullptr;
    redraw();
}

void PowerUpMeter::add(double value)
{
    if (_model)
        _model->add(value);
    redraw();
}

void PowerUpMeter::onUpdateBeforeChildren(double deltaTime)
{
    // The model can change without telling the view, so it is read again each frame.
    redraw();
    SpriteBase::onUpdateBeforeChildren(deltaTime);
}

void PowerUpMeter::showIcon()
{
    const int type = _model ? _model->type() : -1;
    // Redraw runs each frame, so the icon is set again only when the type or the element differs
    // from the last one drawn. Both remembered values start at -2, which differs from the -1 used
    // for no type, so the first call gets through.
    if (type == _iconType && _element == _iconElement)
        return;
    _iconType = type;
    _iconElement = _element;
    const auto icon = PowerUpTypes::getIconNameFromType(type, _element);
    // A type without an icon hides the overlay and leaves its old image in place.
    _iconOverlay->setVisible(icon.has_value());
    if (icon)
        _iconOverlay->setImage(*icon);
}

void PowerUpMeter::redraw()
{
    // The children are missing before init and after dispose, and setupForPlayer, bind or unbind
    // may be called then.
    if (!_fillImage)
        return;
    setVisible(_active && _model != nullptr);
    if (!_model)
        return;
    showIcon();
    const double max = _model->max();
    // A meter without a maximum (no type of its own) stands empty.
    const double filled = max > 0 ? std::floor(_meterHeight * std::clamp(_model->value() / max, 0.0, 1.0)) : 0.0;
    // Clip rectangles count from the top, so the fill starts at the height less the filled part.
    // With height 100, value 30 and maximum 40 the filled part is 75 and the top is 25.
    const double top = _meterHeight - filled;
    _fillImage->setClipRect(Rectangle{0, top, _meterWidth, filled});
    const double band = max > 0 ? std::floor(_meterHeight * _model->previewAmount() / max) : 0.0;
    // The band sits on top of the fill and is cut off at the meter's upper edge. In the same
    // example a preview of 15 gives a band of floor(37.5) = 37, but only 25 is free above the
    // fill, so bandTop is 0 and the band is 25 high.
    const double bandTop = std::max(top - band, 0.0);
    _previewImage->setClipRect(Rectangle{0, bandTop, _previewWidth, std::max(top - bandTop, 0.0)});
    _previewImage->setVisible(_model->previewShown());
    const std::string amount = _model->amountText();
    if (amount.empty())
        _amountText->setTextId(EMPTY_TEXT);
    else
        _amountText->setText(amount);
    const bool ready = _model->readyShown();
    _buttonImage->setVisible(ready);
    _itemGlow->setVisible(ready);
}

void PowerUpMeter::onTouch(Event& event)
{
    // Only a finger lifted over the meter spends.
    if (!_model || !touchReleasedOver(event, *this))
        return;
    // The sound and the redraw follow only a spend that the model accepts; a touch with no use to
    // spend passes silently.
    if (_model->spend()) {
        BoardAssets::playSound(SPEND_SOUND);
        redraw();
    }
}

} // namespace rivetfall::ui::screen::game
