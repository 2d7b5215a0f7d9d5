/*
 * Moves a button along a track and reports its place as a fraction. Touches store a wanted
 * position, and placeButton moves the button to it: at the end of a tap on the track, in each
 * frame while the button is held, or from scrollTo. The position is limited there, so callers may
 * pass values beyond the ends. Until init has found both children, scrollTo moves nothing.
 */
#include "tindrel/ui/widget/ScrollBar.hpp"

#include <algorithm>

#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::TouchEvent;

void ScrollBar::setEnabled(bool value)
{
    _enabled = value;
    if (_button)
        _button->setEnabled(value);
}

// Zero while the children are not set, and negative for a button longer than its track.
double ScrollBar::travel() const
{
    if (!_track || !_button)
        return 0;
    return isVertical() ? _track->height() - _button->height() : _track->width() - _button->width();
}

double ScrollBar::scrollPercentage() const
{
    if (!_button)
        return 0;
    const double position = isVertical() ? _button->y() : _button->x();
    // A track of 200 with a button of 40 at y 80 gives 80 / 160 = 0.5; the lower limit of 1 avoids
    // a division by zero.
    return position / std::max(travel(), 1.0);
}

void ScrollBar::scrollTo(double value, bool doUpdate)
{
    const double along = travel() * value;
    _scrollPos = isVertical() ? platform::display::Point{0, along} : platform::display::Point{along, 0};
    placeButton(doUpdate);
}

void ScrollBar::init()
{
    SpriteBase::init();
    _enabled = true;
    _track = getLayoutItem<SpriteBase>("track").get();
    _button = getLayoutItem<ButtonBase>("button").get();
    if (!_track || !_button) {
        _track = nullptr;
        _button = nullptr;
        throw platform::runtime::Error("ScrollBar " + name() + " needs the children \"track\" and \"button\"");
    }
    _track->addEventListener(TouchEvent::TOUCH, EventListener::member(this, &ScrollBar::onTouch));
    _button->addEventListener(TouchEvent::TOUCH, EventListener::member(this, &ScrollBar::onTouch));
}

void ScrollBar::dispose()
{
    // The listeners must go while the pointers are still set and the tree still holds the
    // children.
    for (SpriteBase* child : {static_cast<SpriteBase*>(_track), static_cast<SpriteBase*>(_button)})
        if (child)
            child->removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &ScrollBar::onTouch));
    _track = nullptr;
    _button = nullptr;
    SpriteBase::dispose();
}

void ScrollBar::setupFromLayout(const Value& item)
{
    _orientation = LayoutUtil::getStringValue(item, "orientation", VERTICAL).value_or(VERTICAL);
    SpriteBase::setupFromLayout(item);
}

void ScrollBar::onTouch(Event& event)
{
    auto& touchEvent = static_cast<TouchEvent&>(event);
    const auto touch = touchEvent.getTouch(this);
    if (!touch || !_button)
        return;
    // Half the button's length is taken off so that its middle lands under the touch: a touch at
    // 100 with a button of 40 wants 80.
    auto local = touch->getLocation(this);
    if (isVertical())
        local.y -= _button->height() / 2;
    else
        local.x -= _button->width() / 2;
    _scrollPos = local;
    if (_enabled && touch->phase() == platform::display::TouchPhase::ENDED && event.currentTarget() == _track)
        placeButton();
}

void ScrollBar::onUpdateAfterChildren(double deltaTime)
{
    if (_enabled && !isCulled() && _button && _button->isMouseDown())
        placeButton();
    SpriteBase::onUpdateAfterChildren(deltaTime);
}

void ScrollBar::placeButton(bool sendEvent)
{
    if (!_button || !_scrollPos)
        return;
    const double max = travel();
    double position = isVertical() ? _scrollPos->y : _scrollPos->x;
    position = std::max(position, 0.0);
    position = std::min(position, max);
    if (isVertical())
        _button->setY(position);
    else
        _button->setX(position);
    // Read back from the button, so the event tells where it stands rather than what was asked.
    const double placed = isVertical() ? _button->y() : _button->x();
    // A button as long as its track or longer has no travel: its value is 0.
    const double value = max > 0 ? placed / max : 0;
    if (sendEvent)
        dispatchEventWith(SCROLL, true, value);
}

} // namespace tindrel::ui::widget
