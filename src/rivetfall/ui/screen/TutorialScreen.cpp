/*
 * Draws the tutorial overlay and turns touches on it into TUTORIAL_CONTINUE events on the global
 * bus. init looks up the layout's items, adds the hand pointer and the catcher, and hides
 * everything until one of the setters shows it. The message changes through tweens, of which
 * _messageFade holds the one in progress; a new request stops that one first. After dispose the
 * setters return without doing anything, because the pointers they test are null.
 */
#include "rivetfall/ui/screen/TutorialScreen.hpp"

#include <functional>

#include "platform/display/Touch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/tutorial/TutorialEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "rivetfall/ui/widget/VisualFocusWidget.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"
#include "tindrel/ui/widget/QuadSprite.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen {

using platform::display::EventListener;
using platform::display::Point;
using platform::display::TouchEvent;
using platform::display::Tween;
using platform::runtime::Value;
using tindrel::ui::widget::AnimatedSprite;
using tindrel::ui::widget::QuadSprite;
using tindrel::ui::widget::TextField;

TutorialScreen::TutorialScreen() = default;

std::shared_ptr<TutorialScreen> TutorialScreen::topmost()
{
    const auto screens = tindrel::core::ScreenManager::instance().getAllScreensWithClass<TutorialScreen>(
        tindrel::core::ScreenManager::SCREEN_LAYER_TUTORIAL);
    return screens.empty() ? nullptr : screens.front();
}

void TutorialScreen::init()
{
    ScreenBase::init();
    const auto find = [this](const std::string& id) {
        auto item = getLayoutItem(id);
        if (!item)
            throw platform::runtime::Error(MISSING_ITEM + id);
        return item;
    };
    const auto continueButton = find("continueButton");
    const auto background = find("bgImage");
    _message = dynamic_cast<TextField*>(find("message").get());
    _focus = dynamic_cast<widget::VisualFocusWidget*>(find("visualFocusWidget").get());
    if (!_message)
        throw platform::runtime::Error(MISSING_ITEM + "message");
    if (!_focus)
        throw platform::runtime::Error(MISSING_ITEM + "visualFocusWidget");

    _hand = std::make_shared<AnimatedSprite>();
    if (auto* assets = tindrel::ui::IAssetLookup::current())
        _hand->setImages({assets->getTexture(HAND_UP), assets->getTexture(HAND_DOWN)});
    // Two pictures at 2 frames a second show each for half a second, so the hand taps once a
    // second.
    _hand->setFps(HAND_FPS);
    _hand->setPivotX(HAND_PIVOT_X);
    _hand->setPivotY(HAND_PIVOT_Y);
    _hand->setTouchable(false);
    _hand->play();
    addChild(_hand);

    continueButton->setVisible(false);
    background->setVisible(false);
    _message->setVisible(false);
    _message->setAlpha(0);
    _message->setTouchable(false);
    _focus->setVisible(false);
    _hand->setVisible(false);
    addEventListener(TouchEvent::TOUCH, EventListener::member(this, &TutorialScreen::onTouch));
    _listening = true;

    // Last, so that it lies above everything else when a script makes it catch taps.
    const auto stage = tindrel::core::ScreenManager::instance().bounds();
    _catcher = std::make_shared<QuadSprite>();
    _catcher->setWidth(stage.width);
    _catcher->setHeight(stage.height);
    _catcher->setAlpha(0);
    _catcher->setTouchable(false);
    addChild(_catcher);
    // Scripts reach the catcher through this scope name, for instance to make it touchable; until
    // then it lets touches through.
    tutorial::TutorialManager::instance().setObjectInScope(
        SCOPE_NAME, Value(std::static_pointer_cast<platform::runtime::Object>(_catcher)));
}

void TutorialScreen::dispose()
{
    if (_listening)
        removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &TutorialScreen::onTouch));
    _listening = false;
    // Must come before _message is cleared, because the steps at the end of a fade write to it.
    stopMessageFade();
    if (_catcher) {
        auto& tutorials = tutorial::TutorialManager::instance();
        // Only our own catcher: a later tutorial screen may have registered its own.
        if (const Value held = tutorials.getObjectInScope(SCOPE_NAME);
            held.isObject() && held.asObjectRef().get() == _catcher.get())
            tutorials.removeObjectInScope(SCOPE_NAME);
    }
    _message = nullptr;
    _focus = nullptr;
    _hand.reset();
    _catcher.reset();
    ScreenBase::dispose();
}

void TutorialScreen::onTouch(platform::display::Event& event)
{
    auto& touchEvent = static_cast<TouchEvent&>(event);
    const auto touch = touchEvent.getTouch(this);
    // Only the start of a touch counts, so moving or lifting the finger does not send a second
    // event for the same tap.
    if (touch && touch->phase() == platform::display::TouchPhase::BEGAN)
        tindrel::events::GlobalEventBus::dispatchEventWith(tutorial::TutorialEvents::TUTORIAL_CONTINUE);
}

void TutorialScreen::stopMessageFade()
{
    if (_messageFade)
        removeAnimatable(_messageFade.get());
    _messageFade.reset();
}

// Fades the message from its present alpha to the given one, then runs the optional step. _message
// must not be null, and an earlier fade must have been stopped or have finished, since
// _messageFade is simply overwritten.
void TutorialScreen::fadeMessage(double alpha, std::function<void()> then)
{
    _messageFade = std::make_shared<Tween>(
        std::static_pointer_cast<platform::runtime::Object>(_message->shared_from_this()), MESSAGE_FADE_SECONDS);
    _messageFade->fadeTo(alpha);
    // Held weakly, because the tween keeps this callback: a shared pointer here would make the
    // tween own itself.
    std::weak_ptr<Tween> fade = _messageFade;
    _messageFade->setOnComplete(
        platform::runtime::Function::keyed(this, "messageFaded", [this, fade, then = std::move(then)] {
            // A fade dropped meanwhile never runs its end.
            if (fade.lock() != _messageFade)
                return;
            // Cleared before the next step runs, because that step may start a new fade and store
            // it here; clearing afterwards would drop the new one.
            _messageFade.reset();
            if (then)
                then();
        }));
    addAnimatable(_messageFade);
}

void TutorialScreen::setMessage(bool show, const std::string& locId, Point position, Point size)
{
    if (!_message)
        return;
    stopMessageFade();
    // Captures copies of the arguments, since after a fade-out it runs long after setMessage has
    // returned.
    const auto place = [this, locId, position, size] {
        _message->setX(position.x);
        _message->setY(position.y);
        _message->setWidth(size.x);
        _message->setHeight(size.y);
        _message->setTextId(locId);
    };
    // A message that is still fading out counts as visible too: it goes on from its present alpha
    // down to 0 and only then takes the new text and place. Replacing a message thus takes two
    // fades, 0.33 + 0.33 = 0.66 seconds.
    if (show && _message->visible()) {
        fadeMessage(0, [this, place] {
            place();
            fadeMessage(1, {});
        });
    } else if (show) {
        place();
        _message->setVisible(true);
        _message->setAlpha(0);
        fadeMessage(1, {});
    } else if (_message->visible()) {
        // The message stays visible until the fade ends, so a call that arrives meanwhile still
        // takes the branch for a shown message.
        fadeMessage(0, [this] { _message->setVisible(false); });
    }
}

void TutorialScreen::setVisualFocusWidget(bool show, double x, double y, double width, double height)
{
    if (!_focus)
        return;
    _focus->setVisible(show);
    if (show)
        _focus->setWindowPosition(x, y, width, height);
}

void TutorialScreen::setHandPointer(bool show, double x, double y)
{
    if (!_hand)
        return;
    _hand->setVisible(show);
    if (show) {
        _hand->setX(x);
        _hand->setY(y);
    }
}

} // namespace rivetfall::ui::screen
