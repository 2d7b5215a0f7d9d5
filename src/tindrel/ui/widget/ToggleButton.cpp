/*
 * Turns touches into flips of a stored on/off value and keeps the button's look in step with it.
 * onTouch asks canTrigger before a flip, then calls toggle(), plays a sound and dispatches the
 * event, in that order, so listeners already see the new value. Touches that flip nothing can
 * still change the look to hover, and showValue() brings it back to the value's own.
 */
#include "tindrel/ui/widget/ToggleButton.hpp"

#include "platform/display/TouchPhase.hpp"

namespace tindrel::ui::widget {

using platform::display::Event;
using platform::display::Touch;
using platform::display::TouchEvent;
using platform::display::TouchPhase;

void ToggleButton::init()
{
    TextButtonBase::init();
    _state = STATE_UP;
    _enabled = true;
    _selected = false;
    _isMouseDown = false;
    _hasMoved = false;
    setUpState();
}

void ToggleButton::toggle(bool value)
{
    if (value == _value)
        return;
    _value = value;
    if (value)
        setDownState();
    else
        setUpState();
}

void ToggleButton::showValue()
{
    if (_value) {
        if (_state != STATE_DOWN)
            setDownState();
    } else if (_state != STATE_UP) {
        setUpState();
    }
}

bool ToggleButton::canTrigger(const Touch& touch) const
{
    // A radio button that is on refuses the touch, so only toggle() can switch it off.
    if (_value && _radioButtonBehaviour)
        return false;
    return ButtonBase::canTrigger(touch);
}

void ToggleButton::onTouch(Event& event)
{
    auto& touchEvent = static_cast<TouchEvent&>(event);
    // A listener may drop the last other reference to this button; this one keeps it alive for the
    // member writes after the dispatch.
    const auto keep = shared_from_this();
    const auto touch = touchEvent.getTouch(this);
    _currentTouch = touch;
    // Without a touch on this button a hover look has to end, so the value's look is restored.
    if (!touch || (_state == STATE_DOWN && !_triggerOnDownState)) {
        showValue();
        return;
    }
    const std::string& phase = touch->phase();
    if (phase == TouchPhase::BEGAN) {
        _isMouseDown = true;
        _hasMoved = false;
        _referencePosition = referencePosition();
        if (isMouseOverButton(*touch) && canTrigger(*touch)) {
            toggle(!_value);
            playPressButtonSound();
            dispatchEventWith(TRIGGERED);
        }
    } else if (phase == TouchPhase::HOVER) {
        // A radio button that is on gets no hover look, as a touch could not change it.
        if (_state != STATE_HOVER && !isMobile() && !_isMouseDown && (!_value || !_radioButtonBehaviour))
            setHoverState();
        if (!_referencePosition)
            _referencePosition = referencePosition();
        checkMoved();
    } else if (phase == TouchPhase::MOVED) {
        checkMoved();
    } else if (phase == TouchPhase::ENDED) {
        if (isMouseOverButton(*touch)) {
            if (canTrigger(*touch)) {
                toggle(!_value);
                playReleaseButtonSound();
                dispatchEventWith(TRIGGERED);
            }
        } else {
            // Released outside the button: the value stays and only its look is restored.
            showValue();
        }
        _isMouseDown = false;
    }
}

} // namespace tindrel::ui::widget
