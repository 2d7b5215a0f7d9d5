/*
 * Draws each state of a text button with its own three-slice child and switches between them by
 * visibility. init looks up, hides and sizes the slices; after that each state method passes its
 * slice and state number to showSlice, which alone changes _activeSlice.
 */
#include "tindrel/ui/widget/ThreeSliceButton.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"

namespace tindrel::ui::widget {

// Returns null when no three-slice child has that id, which is how optional slices stay unset. A
// NaN width or height means that none was given, and the slice keeps its own.
ThreeSliceSprite* ThreeSliceButton::prepare(const std::string& id, double width, double height)
{
    auto* slice = getLayoutItem<ThreeSliceSprite>(id).get();
    if (!slice)
        return nullptr;
    slice->setVisible(false);
    if (!std::isnan(width))
        slice->setWidth(width);
    if (!std::isnan(height))
        slice->setHeight(height);
    return slice;
}

void ThreeSliceButton::init()
{
    // Checked before any prepare call, so a missing upSlice throws with no slice hidden or
    // resized.
    if (!getLayoutItem<ThreeSliceSprite>("upSlice"))
        throw platform::runtime::Error(MISSING_UP_SLICE);
    _upSlice = prepare("upSlice", _upWidth, _upHeight);
    _downSlice = prepare("downSlice", _downWidth, _downHeight);
    _hoverSlice = prepare("hoverSlice", _hoverWidth, _hoverHeight);
    _selectedSlice = prepare("selectedSlice", _selectedWidth, _selectedHeight);
    _disabledSlice = prepare("disabledSlice", _disabledWidth, _disabledHeight);
    _activeSlice = nullptr;
    // Runs last, so that a state set from the base's init already finds its slice.
    TextButtonBase::init();
}

void ThreeSliceButton::cull()
{
    TextButtonBase::cull();
    for (auto* slice : {_upSlice, _downSlice, _hoverSlice, _selectedSlice, _disabledSlice, _activeSlice})
        if (slice)
            slice->cull();
}

void ThreeSliceButton::unCull()
{
    TextButtonBase::unCull();
    for (auto* slice : {_upSlice, _downSlice, _hoverSlice, _selectedSlice, _disabledSlice, _activeSlice})
        if (slice)
            slice->unCull();
}

void ThreeSliceButton::showSlice(ThreeSliceSprite* slice, int state)
{
    // A missing slice changes nothing: without a hoverSlice, a button in the up state that is told
    // to hover goes on showing upSlice and keeps STATE_UP.
    if (!slice)
        return;
    // Hiding comes before showing, so that asking for the slice already active leaves it visible.
    if (_activeSlice)
        _activeSlice->setVisible(false);
    slice->setVisible(true);
    _activeSlice = slice;
    _state = state;
}

void ThreeSliceButton::setUpState()
{
    showSlice(_upSlice, STATE_UP);
}

void ThreeSliceButton::setSelectedState()
{
    showSlice(_selectedSlice, STATE_SELECTED);
}

void ThreeSliceButton::setHoverState()
{
    showSlice(_hoverSlice, STATE_HOVER);
}

void ThreeSliceButton::setDownState()
{
    showSlice(_downSlice, STATE_DOWN);
}

void ThreeSliceButton::setDisabledState()
{
    showSlice(_disabledSlice, STATE_DISABLED);
}

} // namespace tindrel::ui::widget
