/*
 * Runs one tween at a time on a weakly held target and reports the end of a run through a
 * completion function. start builds the tween, calls init, gives the tween to the game loop and
 * may lay an invisible shield over the target. A natural end only calls the completion; tween and
 * shield stay until cleanUp, which a new start and dispose also go through. Run numbers let a
 * caller end its own run without touching a later one.
 */
#include "tindrel/ui/transition/TransitionBase.hpp"

#include <algorithm>
#include <array>

#include "platform/display/Transitions.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/ui/IScreenSpace.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::ui::transition {

using platform::display::DisplayObjectContainer;
using platform::display::Point;
using platform::display::Quad;
using platform::display::Rectangle;
using platform::display::Tween;
using utils::Debugger;

TransitionBase::TransitionBase(const Target& target, double time, std::string transition)
    : _target(target), _time(time), _transition(std::move(transition))
{
    // An unknown easing is a data error: report it where the transition is built, not on its
    // first start.
    static_cast<void>(platform::display::Transitions::getTransition(_transition));
}

TransitionBase::~TransitionBase()
{
    // The loop shares the tween; it must not go on moving the target once its owner is gone.
    if (_tween)
        removeFromGameLoop(_tween);
}

bool TransitionBase::addToGameLoop(const std::shared_ptr<Tween>& tween)
{
    core::GameLoop* loop = Engine::gameLoop();
    if (!loop)
        return false;
    loop->addAnimatable(tween);
    return true;
}

void TransitionBase::removeFromGameLoop(const std::shared_ptr<Tween>& tween)
{
    if (core::GameLoop* loop = Engine::gameLoop())
        loop->removeAnimatable(tween.get());
}

std::uint64_t TransitionBase::start(Function completion)
{
    // The previous run is ended, and its completion called, before the new completion is stored;
    // in the other order cleanUp would call the new one.
    if (_tween)
        cleanUp();
    const std::uint64_t run = ++_run;
    _completion = std::move(completion);

    const Target target = _target.lock();
    if (!target || !Engine::gameLoop()) {
        Debugger::logWarning(this, target ? "No game loop to run the transition on" : "Transition has no target");
        // The completion is called before start returns, so the caller does not have the run
        // number yet at that point.
        finishRun();
        return run;
    }
    _tween = std::make_shared<Tween>(target, _time, _transition);
    init();
    const Tween* tween = _tween.get();
    _tween->setOnComplete(Function::keyed(this, "tweenComplete", [this, tween] {
        // The raw pointer serves only as an identity: a late call from a replaced tween does not
        // finish the newer run.
        if (_tween.get() == tween)
            finishRun();
    }));
    addToGameLoop(_tween);
    if (blocksInput || blocksScreenInput)
        makeInputBlocker(*target);
    return run;
}

void TransitionBase::init()
{
}

void TransitionBase::makeInputBlocker(DisplayObjectContainer& target)
{
    // The shield is a child of the target, so it is given in the target's own space: its own
    // area, or the screen mapped into it.
    Rectangle area = target.getBounds(&target);
    if (blocksScreenInput) {
        const Rectangle screen = IScreenSpace::boundsFor(target);
        const platform::display::Matrix toScreen = target.getTransformationMatrix(nullptr);
        // A zero determinant, as with a scale of 0, means the matrix has no inverse, so the screen
        // is used unmapped.
        if (toScreen.a * toScreen.d - toScreen.b * toScreen.c == 0) {
            area = screen;
        } else {
            const platform::display::Matrix fromScreen = toScreen.inverted();
            // All four corners are mapped because rotation can tilt the screen in the target's
            // space, and the area is the box around them. For a target scaled by 2 and moved 100
            // to the right, a screen of 800 by 600 becomes x -50 to 350 and y 0 to 300.
            const std::array<Point, 4> corners = {
                fromScreen.transformPoint(screen.left(), screen.top()),
                fromScreen.transformPoint(screen.right(), screen.top()),
                fromScreen.transformPoint(screen.left(), screen.bottom()),
                fromScreen.transformPoint(screen.right(), screen.bottom())};
            const auto [minX, maxX] = std::minmax(
                {corners[0].x, corners[1].x, corners[2].x, corners[3].x});
            const auto [minY, maxY] = std::minmax(
                {corners[0].y, corners[1].y, corners[2].y, corners[3].y});
            area = {minX, minY, maxX - minX, maxY - minY};
        }
    }
    _inputBlocker = std::make_shared<Quad>(area.width, area.height, 0x000000);
    _inputBlocker->setX(area.x);
    _inputBlocker->setY(area.y);
    _inputBlocker->setAlpha(0);
    _inputBlocker->setTouchable(true);
    target.addChild(_inputBlocker);
}

void TransitionBase::cleanUp()
{
    if (!_tween)
        return;
    removeFromGameLoop(_tween);
    _tween.reset();
    if (_inputBlocker) {
        const auto blocker = std::move(_inputBlocker);
        _inputBlocker.reset();
        blocker->removeFromParent(true);
    }
    // A run cut short still ends its change.
    finishRun();
}

void TransitionBase::cleanUpRun(std::uint64_t run)
{
    // A number from an earlier run does nothing: after a second start _run is 2, so cleanUpRun(1)
    // is ignored.
    if (run == _run)
        cleanUp();
}

void TransitionBase::finishRun()
{
    // The member is cleared before the call, so a completion runs once and may itself call start
    // without losing the new completion stored there.
    const Function completion = std::move(_completion);
    _completion = {};
    if (completion)
        completion();
}

void TransitionBase::dispose()
{
    // The run is ended while the target is still set; a start after this finds no target and
    // completes at once.
    cleanUp();
    _target.reset();
}

} // namespace tindrel::ui::transition
