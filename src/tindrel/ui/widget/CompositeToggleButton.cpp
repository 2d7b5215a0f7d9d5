/*
 * Shows one child sprite per button state by toggling visibility, so state changes create and
 * remove nothing. init looks the sprites up and must run before any state can show; after that
 * each state setter passes its sprite and number to showSlice, which keeps the shown sprite and
 * _state in step.
 */
#include "tindrel/ui/widget/CompositeToggleButton.hpp"

#include "platform/runtime/Error.hpp"

namespace tindrel::ui::widget {

SpriteBase* CompositeToggleButton::findSlice(const std::string& id)
{
    auto* slice = dynamic_cast<SpriteBase*>(getLayoutItem(id).get());
    if (slice) {
        // Index 0 is the back, so the state sprites end up behind the button's other children.
        slice->setVisible(false);
        setChildIndex(slice, 0);
    }
    return slice;
}

void CompositeToggleButton::init()
{
    if (!dynamic_cast<SpriteBase*>(getLayoutItem("upSlice").get()))
        throw platform::runtime::Error(MISSING_UP_SLICE);
    _upSlice = findSlice("upSlice");
    _downSlice = findSlice("downSlice");
    _hoverSlice = findSlice("hoverSlice");
    _selectedSlice = findSlice("selectedSlice");
    _disabledSlice = findSlice("disabledSlice");
    _activeSlice = nullptr;
    ToggleButton::init();
    if (_textField) {
        _textField->removeFromParent();
        addChild(_textField);
    }
}

void CompositeToggleButton::showSlice(SpriteBase* slice, int state)
{
    // Without a sprite for the state, both the old look and the old _state stay: with no
    // "hoverSlice", hovering an up button leaves it at STATE_UP.
    if (!slice)
        return;
    // Hiding comes first because slice may be the active one already; the other order would leave
    // it invisible.
    if (_activeSlice)
        _activeSlice->setVisible(false);
    slice->setVisible(true);
    _activeSlice = slice;
    _state = state;
    if (auto icon = slice->getLayoutItem<SpriteBase>("btnIcon")) {
        icon->setX(0);
        const auto& name = _value ? _downTextureName : _upTextureName;
        if (name)
            icon->setImage(*name);
        else
            icon->clearImage();
        icon->alignFromLayout();
    }
}

void CompositeToggleButton::replaceStateSlices(SpriteBase* up, SpriteBase* down)
{
    // Chosen before the fields below are overwritten, since the comparison needs the old pointers.
    SpriteBase* replacement = nullptr;
    if (_activeSlice && _activeSlice == _upSlice)
        replacement = up;
    else if (_activeSlice && _activeSlice == _downSlice)
        replacement = down;
    if (up)
        _upSlice = up;
    if (down)
        _downSlice = down;
    if (replacement && replacement != _activeSlice) {
        replacement->setVisible(_activeSlice->visible());
        _activeSlice->setVisible(false);
        _activeSlice = replacement;
    }
}

void CompositeToggleButton::setUpState()
{
    showSlice(_upSlice, STATE_UP);
}

void CompositeToggleButton::setSelectedState()
{
    showSlice(_selectedSlice, STATE_SELECTED);
}

void CompositeToggleButton::setHoverState()
{
    showSlice(_hoverSlice, STATE_HOVER);
}

void CompositeToggleButton::setDownState()
{
    showSlice(_downSlice, STATE_DOWN);
}

void CompositeToggleButton::setDisabledState()
{
    showSlice(_disabledSlice, STATE_DISABLED);
}

} // namespace tindrel::ui::widget
