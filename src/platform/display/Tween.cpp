/*
 * Steps a set of named properties along an easing curve, with delays, repeats and callbacks. The
 * constructor fixes the curve, animate binds each property to a getter and setter from the shared
 * registry, and advanceTime does the rest. A single clock value drives it all: below zero it is
 * waiting, from zero to the total time it is running.
 */
#include "platform/display/Tween.hpp"

#include <cmath>

#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

struct Registration {
    std::string name;
    Tween::Accepts accepts;
    Tween::Getter get;
    Tween::Setter set;
};

std::vector<Registration>& registry()
{
    static std::vector<Registration> properties = [] {
        std::vector<Registration> r;
        auto add = [&r](const std::string& name, double (DisplayObject::*get)() const, void (DisplayObject::*set)(double)) {
            // The casts to a reference throw on a foreign type, so the getter and setter may be
            // used only on objects the first function has accepted, as animate ensures.
            r.push_back({name, [](const runtime::Object& o) { return dynamic_cast<const DisplayObject*>(&o) != nullptr; },
                         [get](runtime::Object& o) { return (dynamic_cast<DisplayObject&>(o).*get)(); },
                         [set](runtime::Object& o, double v) { (dynamic_cast<DisplayObject&>(o).*set)(v); }});
        };
        add("x", &DisplayObject::x, &DisplayObject::setX);
        add("y", &DisplayObject::y, &DisplayObject::setY);
        add("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha);
        add("scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX);
        add("scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY);
        add("rotation", &DisplayObject::rotation, &DisplayObject::setRotation);
        add("pivotX", &DisplayObject::pivotX, &DisplayObject::setPivotX);
        add("pivotY", &DisplayObject::pivotY, &DisplayObject::setPivotY);
        add("width", &DisplayObject::width, &DisplayObject::setWidth);
        add("height", &DisplayObject::height, &DisplayObject::setHeight);
        return r;
    }();
    return properties;
}

// Halves go up (-2.5 gives -2), where std::round would take them away from zero. The
// fraction x - floor(x) is exact, where floor(x + 0.5) can round up a value just under a half.
double roundHalfUp(double value)
{
    const double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1 : whole;
}

} // namespace

void Tween::registerProperty(const std::string& name, Accepts accepts, Getter get, Setter set)
{
    registry().push_back({name, std::move(accepts), std::move(get), std::move(set)});
}

// The raw address serves only for comparison in hasTarget and is not followed, since the object
// may be gone. A negative time becomes 0.
Tween::Tween(const std::shared_ptr<runtime::Object>& target, double time, const std::string& transition)
    : _target(target), _targetAddress(target.get()), _transitionName(transition),
      _transition(Transitions::getTransition(transition)), _totalTime(std::max(0.0, time))
{
}

void Tween::animate(const std::string& property, double endValue)
{
    for (auto& p : _properties)
        if (p.name == property) {
            // The start value already read stays, so later steps run from the old start to the new
            // end.
            p.end = endValue;
            return;
        }
    const auto target = _target.lock();
    const auto& regs = registry();
    for (auto it = regs.rbegin(); target && it != regs.rend(); ++it)
        if (it->name == property && it->accepts(*target)) {
            // NaN marks a start value not read yet; 0 would not do, as it can be a real start.
            _properties.push_back({property, it->get, it->set, std::nan(""), endValue});
            return;
        }
    throw runtime::Error("Tween target has no property [" + property + "]");
}

void Tween::moveTo(double x, double y)
{
    animate("x", x);
    animate("y", y);
}

void Tween::scaleTo(double factor)
{
    animate("scaleX", factor);
    animate("scaleY", factor);
}

void Tween::fadeTo(double alpha)
{
    animate("alpha", alpha);
}

void Tween::setDelay(double seconds)
{
    // Takes the old delay out before putting the new one in, so time already passed is kept: at
    // -1.5 of a 2 second delay, changing to 3 gives -2.5.
    _currentTime = _currentTime + _delay - seconds;
    _delay = seconds;
}

void Tween::advanceTime(double seconds)
{
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(seconds > 0) || _ended)
        return;

    const bool inDelay = _currentTime < 0;
    _currentTime += seconds;
    // Summed frame times carry rounding errors and may miss zero by a hair on either side.
    if (inDelay && std::abs(_currentTime) < TIME_TOLERANCE)
        _currentTime = 0; // the delay has just been reached
    // Still in the delay (a tween of no length ends as soon as its delay is over).
    if (_currentTime < 0 || (_currentTime == 0 && _totalTime > 0))
        return;
    // Time beyond the end goes into the next run: with a total of 1 and endless repeats without
    // delay, a step of 3.5 finishes three runs and leaves the fourth at 0.5.
    double carryOverTime = 0;
    if (_currentTime > _totalTime - TIME_TOLERANCE) {
        if (_currentTime - _totalTime >= TIME_TOLERANCE)
            carryOverTime = _currentTime - _totalTime;
        _currentTime = _totalTime;
    }

    // The cycle is -1 only before the first run, so onStart is not called again on repeats. It
    // runs before start values are read and can still change them.
    if (_currentCycle < 0) {
        ++_currentCycle;
        if (_onStart) {
            // Calling a copy keeps the function alive if the callback replaces the one stored in
            // the tween.
            const AnimationCallback call = _onStart;
            call();
        }
    }

    const double ratio = _totalTime > 0 ? _currentTime / _totalTime : 1.0;
    // Cycles count from 0, so the second run is the first reversed one. Time is mirrored before
    // easing, which retraces the same curve.
    const bool reversed = _reverse && (_currentCycle % 2 == 1);
    _progress = _transition(reversed ? 1.0 - ratio : ratio);

    if (const auto target = _target.lock()) {
        for (auto& p : _properties) {
            // Read once and kept, so each repeat begins from the original value rather than where
            // the last run stopped.
            if (std::isnan(p.start))
                p.start = p.get(*target);
            double value = p.start + _progress * (p.end - p.start);
            if (_roundToInt)
                value = roundHalfUp(value);
            p.set(*target, value);
        }
    }

    if (_onUpdate) {
        const AnimationCallback call = _onUpdate;
        call();
    }

    if (_currentTime >= _totalTime) {
        // A count of 3 falls to 2 and then 1 as runs finish, and the third run ends the tween; 0
        // is left as it is and repeats forever.
        if (_repeatCount == 0 || _repeatCount > 1) {
            // The pause between runs is a negative clock value, handled by the same test as the
            // first delay.
            _currentTime = -_repeatDelay;
            ++_currentCycle;
            if (_repeatCount > 1)
                --_repeatCount;
            if (_onRepeat) {
                const AnimationCallback call = _onRepeat;
                call();
            }
        } else {
            _ended = true;
            // The callback may reset the tween or hand it to another clock, so the clock lets
            // go of it first.
            const AnimationCallback onComplete = _onComplete;
            // The clock may hold the last reference, so this one keeps the tween alive until the
            // callback has returned.
            const auto keepAlive = weak_from_this().lock();
            dispatchEventWith(Event::REMOVE_FROM_JUGGLER);
            if (onComplete)
                onComplete();
            return;
        }
    }

    // A repeating tween of no length runs once per advance rather than without end.
    if (carryOverTime > 0 && _totalTime > 0)
        advanceTime(carryOverTime);
}

} // namespace platform::display
