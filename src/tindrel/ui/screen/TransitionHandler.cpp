/*
 * Plays one change as a chain of steps: startOut sends the leaving object off, startIn brings the
 * arriving one in, and whichever completion comes second ends in cleanUp. A leaving transition
 * that blocks others delays startIn until onOutComplete; one that does not lets both sides play
 * together. A transition may complete while it is being started, so the four flags, rather than
 * the order of the calls, decide what may still run.
 */
#include "tindrel/ui/screen/TransitionHandler.hpp"

#include "platform/runtime/Callback.hpp"
#include "tindrel/ui/transition/TransitionBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::screen {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::runtime::Function;
using utils::Debugger;

namespace {
std::string flag(bool value)
{
    return value ? "true" : "false";
}
} // namespace

void TransitionHandler::begin(DisplayObjectContainer& parent, Object outObject, Object inObject,
                              bool disposeOnComplete, ObjectCallback inStartCallback, ObjectCallback outEndCallback,
                              std::function<void()> onDone)
{
    auto parentPtr = std::dynamic_pointer_cast<DisplayObjectContainer>(parent.self());
    auto handler = std::make_shared<TransitionHandler>(parentPtr, std::move(outObject), std::move(inObject),
                                                       disposeOnComplete, std::move(inStartCallback),
                                                       std::move(outEndCallback), std::move(onDone));
    // Set before startOut, which may run straight through to cleanUp, where this reference is
    // dropped. While a transition plays, it is what keeps the handler alive, because the end
    // callbacks capture a bare `this`.
    handler->_self = handler;
    handler->startOut();
}

TransitionHandler::TransitionHandler(std::weak_ptr<DisplayObjectContainer> parent, Object outObject, Object inObject,
                                     bool disposeOnComplete, ObjectCallback inStartCallback,
                                     ObjectCallback outEndCallback, std::function<void()> onDone)
    : _parent(std::move(parent)), _outObject(std::move(outObject)), _inObject(std::move(inObject)),
      _disposeOnComplete(disposeOnComplete), _inStartCallback(std::move(inStartCallback)),
      _outEndCallback(std::move(outEndCallback)), _onDone(std::move(onDone))
{
    Debugger::log(this, "Transition created: outObject [" + nameOf(_outObject) + "], inObject [" + nameOf(_inObject) +
                            "] ");
}

// An object that does not derive from the runtime's Object is also logged as "null", since the
// cast fails for it as it does for a null pointer.
std::string TransitionHandler::nameOf(const Object& object)
{
    if (const auto* named = dynamic_cast<const platform::runtime::Object*>(object.get()))
        return named->qualifiedClassName();
    return "null";
}

// Null, or an object that is no DisplayObject, counts as not disposed.
bool TransitionHandler::isDisposed(const Object& object)
{
    const auto* display = dynamic_cast<const DisplayObject*>(object.get());
    return display && display->isDisposed();
}

void TransitionHandler::startOut()
{
    Debugger::log(this, "startOut: outObject [" + nameOf(_outObject) + "]");
    if (_outObject) {
        // An object disposed before its turn has nothing to play: it only leaves.
        if (isDisposed(_outObject)) {
            onOutComplete();
            return;
        }
        _outObject->onStartOut();
        if (const auto transition = _outObject->outTransition()) {
            const bool blocks = transition->blocksOtherTransitions();
            _outTransition = transition;
            _outRun = transition->start(Function::keyed(this, "outEnd", [this] { onOutComplete(); }));
            // If the transition has already completed inside start(), onOutComplete has started
            // the arrival or cleaned up, and the flags prevent a second start. With no arriving
            // object, startIn only marks that side complete.
            if (!blocks && !_inStarted && !_cleanedUp)
                startIn();
        } else {
            onOutComplete();
        }
    } else if (_inObject) {
        startIn();
    } else {
        cleanUp();
    }
}

void TransitionHandler::onOutComplete()
{
    if (_outComplete || _cleanedUp)
        return;
    Debugger::log(this, "onOutComplete: outObject [" + nameOf(_outObject) + "], dispose [" +
                            flag(_disposeOnComplete) + "]");
    // Set before the callbacks, so an end reported again from inside them is ignored.
    _outComplete = true;
    if (_outEndCallback)
        _outEndCallback(_outObject);
    // A disposed object runs none of its hooks: it is only taken off the parent.
    if (!isDisposed(_outObject))
        _outObject->onOutComplete(_disposeOnComplete);
    else if (auto* display = dynamic_cast<DisplayObject*>(_outObject.get()))
        display->removeFromParent();
    // A blocked arrival starts here. If it is already playing, neither branch runs and
    // onInComplete does the clean-up later.
    if (_inObject && !_inStarted)
        startIn();
    else if (!_inObject || _inComplete)
        cleanUp();
}

void TransitionHandler::startIn()
{
    Debugger::log(this, "startIn: inObject [" + nameOf(_inObject) + "]");
    // Set first, so a departure that ends during the callbacks below does not start the arrival
    // twice.
    _inStarted = true;
    if (!_inObject || isDisposed(_inObject)) {
        onInComplete();
        return;
    }
    // Reported before the object is placed, so the layer already lists the screen as on display
    // when its onStartIn runs.
    if (_inStartCallback)
        _inStartCallback(_inObject);
    if (const auto parent = _parent.lock())
        _inObject->onStartIn(*parent);
    // Read after onStartIn, which may assign it.
    if (const auto transition = _inObject->inTransition()) {
        _inTransition = transition;
        _inRun = transition->start(Function::keyed(this, "inEnd", [this] { onInComplete(); }));
    } else {
        onInComplete();
    }
}

void TransitionHandler::onInComplete()
{
    if (_inComplete || _cleanedUp)
        return;
    Debugger::log(this, "onInComplete: outObject [" + nameOf(_outObject) + "], inObject [" + nameOf(_inObject) +
                            "], outComplete [" + flag(_outComplete) + "]");
    _inComplete = true;
    if (_inObject && !isDisposed(_inObject))
        _inObject->onInComplete();
    // While the departure still plays, the clean-up is left to onOutComplete.
    if (!_outObject || _outComplete)
        cleanUp();
}

void TransitionHandler::cleanUp()
{
    if (_cleanedUp)
        return;
    // Set before the runs are cleaned up: should that make a transition report its end, both
    // completion methods return at once.
    _cleanedUp = true;
    // This may be the last reference: the handler lives until the end of this call.
    const auto keep = std::move(_self);
    _self.reset();
    Debugger::log(this, "Disposing: outObject [" + nameOf(_outObject) + "], inObject [" + nameOf(_inObject) + "]");
    _parent.reset();
    // Only this change's own runs: another change may be playing the same transitions.
    if (_outTransition)
        _outTransition->cleanUpRun(_outRun);
    if (_inTransition)
        _inTransition->cleanUpRun(_inRun);
    _outTransition.reset();
    _inTransition.reset();
    _outObject.reset();
    _inObject.reset();
    // Last, when both objects and transitions are released, because the layer may begin its next
    // change from inside this call.
    if (const auto done = std::move(_onDone))
        done();
}

} // namespace tindrel::ui::screen
