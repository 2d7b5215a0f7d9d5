/*
 * Makes a scope object touchable, listens for a touch that begins on it and completes the action,
 * fading in an optional hint meanwhile. start() looks both objects up in the queue's scope, saves
 * the target's touchable state and sets _waiting, the flag that guards the listener and the saved
 * state. A tap, a restart and dispose() all end the wait through stopWaiting() and stopHintFade().
 */
#include "rivetfall/core/action/WaitForTapAction.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Touch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/action/ActionQueue.hpp"

namespace rivetfall::core::action {

using platform::display::DisplayObject;
using platform::display::EventListener;
using platform::display::TouchEvent;
using platform::runtime::Value;

WaitForTapAction::WaitForTapAction(std::string targetName, Value hintDisplayObjectName)
    : _targetName(std::move(targetName)),
      _hintName(hintDisplayObjectName.isString() ? hintDisplayObjectName.asString() : std::string())
{
}

WaitForTapAction::~WaitForTapAction()
{
    // The listener is bound to this object, so it has to come off the target before this object is
    // gone.
    stopHintFade();
    if (_waiting && _target)
        _target->removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &WaitForTapAction::onTouch));
}

namespace {

// A missing queue, a value that is no object and an object of another class all end in the same
// error; its prefix tells target from hint.
std::shared_ptr<DisplayObject> displayObjectInScope(const tindrel::core::action::ActionQueue* queue,
                                                    const std::string& name, const std::string& error)
{
    const Value found = queue ? queue->getObjectInScope(name) : Value();
    auto object = found.isObject() ? std::dynamic_pointer_cast<DisplayObject>(found.asObjectRef()) : nullptr;
    if (!object)
        throw platform::runtime::Error(error + "[" + name + "]");
    return object;
}

} // namespace

void WaitForTapAction::start()
{
    // Both lookups come before any change of state, so a throw here leaves a wait already running
    // untouched.
    auto target = displayObjectInScope(_actionQueue, _targetName, NO_TARGET);
    auto hint = _hintName.empty() ? nullptr : displayObjectInScope(_actionQueue, _hintName, NO_HINT);
    // A second start (after a tutorial step's completion) waits again from the state it found.
    stopWaiting();
    stopHintFade();
    Action::start();
    _target = std::move(target);
    _hint = std::move(hint);
    // Read only after stopWaiting() has restored the target; on a restart it would otherwise
    // record the true forced by the previous start.
    _wasTouchable = _target->touchable();
    _target->setTouchable(true);
    if (_hint) {
        _hint->setVisible(true);
        _hint->setAlpha(0);
        // Without a game loop nothing would advance the fade, so the hint is shown at full alpha
        // at once.
        if (tindrel::core::GameLoop* loop = tindrel::Engine::gameLoop()) {
            _hintFade = std::make_shared<platform::display::Tween>(_hint, HINT_FADE_SECONDS);
            _hintFade->fadeTo(1);
            loop->addAnimatable(_hintFade);
        } else {
            _hint->setAlpha(1);
        }
    }
    _target->addEventListener(TouchEvent::TOUCH, EventListener::member(this, &WaitForTapAction::onTouch));
    _waiting = true;
}

void WaitForTapAction::onTouch(platform::display::Event& event)
{
    const auto* touchEvent = dynamic_cast<const TouchEvent*>(&event);
    if (!_waiting || !touchEvent || touchEvent->touches().empty() ||
        touchEvent->touches().front()->phase() != platform::display::TouchPhase::BEGAN)
        return;
    // Everything is put back before complete(), so if completion leads to a new start(), no later
    // step here cancels it.
    stopWaiting();
    stopHintFade();
    if (_hint)
        _hint->setVisible(false);
    complete();
}

void WaitForTapAction::stopWaiting()
{
    // Makes repeated calls harmless: the saved touchable state is written back once per wait, not
    // over a later change.
    if (!_waiting)
        return;
    _waiting = false;
    if (_target) {
        _target->removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &WaitForTapAction::onTouch));
        _target->setTouchable(_wasTouchable);
    }
}

void WaitForTapAction::stopHintFade()
{
    if (!_hintFade)
        return;
    // Taking the tween off the loop keeps it from changing the hint's alpha after the wait has
    // ended.
    if (tindrel::core::GameLoop* loop = tindrel::Engine::gameLoop())
        loop->removeAnimatable(_hintFade.get());
    _hintFade.reset();
}

void WaitForTapAction::dispose()
{
    stopWaiting();
    stopHintFade();
}

} // namespace rivetfall::core::action
