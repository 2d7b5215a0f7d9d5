/*
 * Shows one image per button state and dispatches TRIGGERED when a touch reaches the chosen phase.
 * Touches and setters both lead to setState, which swaps the image and records the state, but only
 * for a state that has a texture name. Between events, onTouch remembers whether the button is
 * held, whether it has moved since the press, and the last touch, which the update step tests
 * again. A selected button ignores touches, and a disabled one does not listen for them. Layout
 * values must be stored before the base's setup runs, because that ends in init, which shows the
 * up state.
 */
#include "tindrel/ui/widget/ButtonBase.hpp"

#include <cmath>

#include "platform/display/Image.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::display::Event;
using platform::display::EventListener;
using platform::display::Touch;
using platform::display::TouchEvent;
using platform::display::TouchPhase;

namespace {

const std::string SPRITE_PREFIX = "SpriteBase :: ";

// An absent key gives nullopt, which setState and the sound methods treat like an empty name:
// nothing is shown or played.
std::optional<std::string> optionalText(const platform::runtime::Value& item, const std::string& key)
{
    if (!item.has(key))
        return std::nullopt;
    return LayoutUtil::getStringValue(item, key, std::nullopt);
}

} // namespace

void ButtonBase::setTriggerPhase(const std::string& value)
{
    // Other text is dropped, not stored: canTrigger compares the touch's phase with this string,
    // so a phase that onTouch does not test would leave the button unable to trigger.
    if (value == PHASE_BEGAN || value == PHASE_ENDED || value == PHASE_HOVER)
        _triggerPhase = value;
}

void ButtonBase::setSelected(bool value)
{
    // The flag is kept apart from _state, which changes only if there is a selected texture.
    // Without one the button looks the same, yet onTouch still ignores its presses.
    _selected = value;
    if (value) {
        if (_state != STATE_SELECTED)
            setSelectedState();
    } else if (_state != STATE_UP) {
        setUpState();
    }
}

void ButtonBase::setUpAsset(const std::string& name)
{
    _upTextureName = name;
    // Only the state on show is redrawn at once; a name given for another state waits until that
    // state is next entered. The other asset setters work the same way.
    if (_state == STATE_UP)
        setUpState();
}

void ButtonBase::setHoverAsset(const std::string& name)
{
    _hoverTextureName = name;
    if (_state == STATE_HOVER)
        setHoverState();
}

void ButtonBase::setSelectedAsset(const std::string& name)
{
    _selectedTextureName = name;
    if (_state == STATE_SELECTED)
        setSelectedState();
}

void ButtonBase::setDownAsset(const std::string& name)
{
    _downTextureName = name;
    if (_state == STATE_DOWN)
        setDownState();
}

void ButtonBase::setDissabledAsset(const std::string& name)
{
    _disabledTextureName = name;
    if (_state == STATE_DISABLED)
        setDisabledState();
}

void ButtonBase::setEnabled(bool value)
{
    _enabled = value;
    if (value) {
        startListening();
        setUseHandCursor(true);
        setUpState();
    } else {
        stopListening();
        // A press in progress ends here: a disabled button hears no release, and one held on
        // would still count as down (a scroll bar would follow it) once enabled again.
        _isMouseDown = false;
        _hasMoved = false;
        setUseHandCursor(false);
        setDisabledState();
    }
}

void ButtonBase::startListening()
{
    // Both init and setEnabled(true) call this, so the flag keeps the listener from being added a
    // second time.
    if (_listening)
        return;
    _listening = true;
    addEventListener(TouchEvent::TOUCH, EventListener::member(this, &ButtonBase::onTouch));
}

void ButtonBase::stopListening()
{
    _listening = false;
    removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &ButtonBase::onTouch));
}

void ButtonBase::dispose()
{
    stopListening();
    _currentTouch.reset();
    SpriteBase::dispose();
}

void ButtonBase::init()
{
    // Set directly, because setUpState leaves _state alone when there is no up texture, and a
    // button set up again could otherwise keep an old state.
    _state = STATE_UP;
    _enabled = true;
    _selected = false;
    _isMouseDown = false;
    _hasMoved = false;
    setUpState();
    startListening();
    setUseHandCursor(true);
    SpriteBase::init();
}

// Runs the present state's own setter again, which builds a new image from the stored name and
// size.
void ButtonBase::refreshState()
{
    switch (_state) {
    case STATE_HOVER:
        setHoverState();
        break;
    case STATE_DOWN:
        setDownState();
        break;
    case STATE_SELECTED:
        setSelectedState();
        break;
    case STATE_DISABLED:
        setDisabledState();
        break;
    default:
        setUpState();
        break;
    }
}

void ButtonBase::setUpState()
{
    setState(_upTextureName, _upWidth, _upHeight, STATE_UP);
}

void ButtonBase::setSelectedState()
{
    setState(_selectedTextureName, _selectedWidth, _selectedHeight, STATE_SELECTED);
}

void ButtonBase::setHoverState()
{
    setState(_hoverTextureName, _hoverWidth, _hoverHeight, STATE_HOVER);
}

void ButtonBase::setDownState()
{
    setState(_downTextureName, _downWidth, _downHeight, STATE_DOWN);
}

void ButtonBase::setDisabledState()
{
    setState(_disabledTextureName, _disabledWidth, _disabledHeight, STATE_DISABLED);
}

// The state is recorded last, so one without a texture name is never entered: a pressed button
// with no down asset keeps its former state and image. For that reason _isMouseDown, not
// STATE_DOWN, tells whether the button is held.
void ButtonBase::setState(const std::optional<std::string>& textureName, double width, double height, int state)
{
    if (!textureName || textureName->empty())
        return;
    // The texture is looked up before the present image goes, so that a missing one leaves the
    // button showing what it showed.
    IAssetLookup* assets = IAssetLookup::current();
    auto texture = assets ? assets->getTexture(*textureName) : nullptr;
    // The message from nullTextureMessage must start with SPRITE_PREFIX, since that many
    // characters are cut off to make room for this class's prefix. On a shorter message substr
    // itself would throw std::out_of_range.
    if (!texture)
        throw platform::runtime::Error("ButtonBase :: " +
                                       nullTextureMessage(*textureName).substr(SPRITE_PREFIX.size()));
    auto image = std::make_shared<platform::display::Image>(std::move(texture));
    // NaN stands for a size that was not given, and each axis is handled alone, so a width without
    // a height leaves the height untouched.
    if (!std::isnan(width))
        image->setWidth(width);
    if (!std::isnan(height))
        image->setHeight(height);
    adoptImage(std::move(image));
    _state = state;
}

platform::display::Point ButtonBase::referencePosition() const
{
    return localToGlobal({x(), y()});
}

void ButtonBase::checkMoved()
{
    // Measures how far the button has been carried since the press, not how far the finger went.
    // With a limit of 10, a reference position going from 100 to 110 on either axis counts as
    // moved, and 109 does not. Moving back does not clear the flag.
    if (!_useScrollingBehaviour)
        return;
    const auto now = referencePosition();
    if (!_referencePosition)
        return;
    if (std::abs(now.x - _referencePosition->x) >= _pixelsBeforeScrolling ||
        std::abs(now.y - _referencePosition->y) >= _pixelsBeforeScrolling)
        _hasMoved = true;
}

bool ButtonBase::canTrigger(const Touch& touch) const
{
    // Movement matters only under the scrolling behaviour. A trigger on BEGAN is not held back by
    // it, because onTouch clears _hasMoved just before asking.
    return touch.phase() == _triggerPhase && !(_useScrollingBehaviour && _hasMoved);
}

void ButtonBase::playPressButtonSound()
{
    if (_pressSoundFile && !_pressSoundFile->empty())
        core::AudioManager::instance().playSound(core::AudioManager::GROUP_SFX, *_pressSoundFile);
}

void ButtonBase::playReleaseButtonSound()
{
    if (_releaseSoundFile && !_releaseSoundFile->empty())
        core::AudioManager::instance().playSound(core::AudioManager::GROUP_SFX, *_releaseSoundFile);
}

bool ButtonBase::isMouseOverButton(const Touch& touch) const
{
    auto local = touch.getLocation(this);
    local.x *= std::abs(scaleX());
    local.y *= std::abs(scaleY());
    const Rectangle bounds = getBounds(this);
    return local.x >= bounds.left() && local.x <= bounds.right() && local.y >= bounds.top() &&
           local.y <= bounds.bottom();
}

void ButtonBase::onTouch(Event& event)
{
    auto& touchEvent = static_cast<TouchEvent&>(event);
    // Held: a trigger's listener may dispose the button.
    const auto keep = shared_from_this();
    _currentTouch = touchEvent.getTouch(this);
    // The local copy keeps the touch alive through this call even if a listener disposes the
    // button, which resets the member.
    const auto touch = _currentTouch;
    if (touch && !_selected) {
        const std::string& phase = touch->phase();
        if (phase == TouchPhase::BEGAN) {
            if (_state != STATE_DOWN)
                setDownState();
            // Set whether or not a down image exists, since a release triggers only if the press
            // began on this button.
            _isMouseDown = true;
            _hasMoved = false;
            _referencePosition = referencePosition();
            if (canTrigger(*touch)) {
                playPressButtonSound();
                dispatchEventWith(TRIGGERED);
                if (stopTouchPropogation)
                    event.stopPropagation();
            }
            return;
        }
        if (phase == TouchPhase::HOVER) {
            // Holding the button or running on mobile suppresses only the hover image; the trigger
            // test below is still made.
            if (_state != STATE_HOVER && !_isMouseDown && !s_isMobile)
                setHoverState();
            if (canTrigger(*touch)) {
                dispatchEventWith(TRIGGERED);
                if (stopTouchPropogation)
                    event.stopPropagation();
            }
            return;
        }
        if (phase == TouchPhase::MOVED) {
            checkMoved();
            return;
        }
        if (phase == TouchPhase::ENDED) {
            // The up image returns before the trigger, so that a listener which selects or
            // disables the button has the last word on its state.
            if (_state != STATE_UP)
                setUpState();
            // Pressing, dragging off and releasing outside does not trigger, unless
            // ignoreReleasePos is set. The flag is cleared only after this test, which needs it.
            if (_isMouseDown && (ignoreReleasePos || isMouseOverButton(*touch)) && canTrigger(*touch)) {
                playReleaseButtonSound();
                dispatchEventWith(TRIGGERED);
                if (stopTouchPropogation)
                    event.stopPropagation();
            }
            _isMouseDown = false;
            return;
        }
    }
    // Reached when the event has no touch on this button, as when the pointer has left, or a phase
    // not handled above. A selected button also gets here but keeps its look.
    if (_state != STATE_UP && !_selected)
        setUpState();
}

void ButtonBase::onUpdateBeforeChildren(double)
{
    // The last touch is tested again on each update, so a hovered button that slides away from a
    // resting pointer goes back to its up state without a touch event. Dropping the touch ends the
    // test until another one arrives.
    if (_state == STATE_HOVER && _currentTouch && !isMouseOverButton(*_currentTouch)) {
        setUpState();
        _currentTouch.reset();
    }
}

platform::display::DisplayObject* ButtonBase::hitTest(const Point& localPoint, bool forTouch)
{
    auto* hit = SpriteBase::hitTest(localPoint, forTouch);
    // A hit on the button's own image is reported as the button itself; other children remain
    // targets of their own.
    return hit && hit == image().get() ? this : hit;
}

void ButtonBase::setupFromLayout(const Value& item)
{
    _upTextureName = optionalText(item, "upAsset");
    _downTextureName = optionalText(item, "downAsset");
    _hoverTextureName = optionalText(item, "hoverAsset");
    _selectedTextureName = optionalText(item, "selectedAsset");
    _disabledTextureName = optionalText(item, "disabledAsset");
    _pressSoundFile = optionalText(item, "pressSoundFile");
    _releaseSoundFile = optionalText(item, "releaseSoundFile");
    // ENDED is the default when the item names no phase; text that is not a known phase leaves the
    // present one in place.
    setTriggerPhase(LayoutUtil::getStringValue(item, "triggerPhase", PHASE_ENDED).value_or(""));
    ignoreReleasePos = LayoutUtil::getBooleanValue(item, "ignoreReleasePos", false);
    // Falls back to the member's present value, so a value set before the layout is read survives
    // a missing key, whereas ignoreReleasePos goes back to false.
    stopTouchPropogation = LayoutUtil::getBooleanValue(item, "stopTouchPropogation", stopTouchPropogation);
    _useScrollingBehaviour = LayoutUtil::getBooleanValue(item, "useScrollingBehaviour", true);
    _upWidth = LayoutUtil::getNumberValue(item, "upAssetWidth", NaN);
    _upHeight = LayoutUtil::getNumberValue(item, "upAssetHeight", NaN);
    _downWidth = LayoutUtil::getNumberValue(item, "downAssetWidth", NaN);
    _downHeight = LayoutUtil::getNumberValue(item, "downAssetHeight", NaN);
    _hoverWidth = LayoutUtil::getNumberValue(item, "hoverAssetWidth", NaN);
    _hoverHeight = LayoutUtil::getNumberValue(item, "hoverAssetHeight", NaN);
    _selectedWidth = LayoutUtil::getNumberValue(item, "selectedAssetWidth", NaN);
    _selectedHeight = LayoutUtil::getNumberValue(item, "selectedAssetHeight", NaN);
    _disabledWidth = LayoutUtil::getNumberValue(item, "disabledAssetWidth", NaN);
    _disabledHeight = LayoutUtil::getNumberValue(item, "disabledAssetHeight", NaN);
    // Must stay last: the base's setup ends in init, whose setUpState reads the names and sizes
    // stored above.
    SpriteBase::setupFromLayout(withoutBaseImage(item));
}

} // namespace tindrel::ui::widget
