#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/AnimationCallback.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "platform/display/IAnimatable.hpp"
#include "platform/display/Transitions.hpp"

namespace platform::display {

/// Moves numeric properties of a target from the values they have when the tween starts to
/// given end values over a time in seconds, along an easing curve. Start values are read on
/// the first advance that passes the delay, not at creation. A tween may animate nothing (a
/// timer with callbacks). When done it sends "removeFromJuggler" and then calls onComplete;
/// the clock that holds it then starts nextTween, if any.
///
/// The tween holds its target weakly: once the target is gone it writes nothing. Properties
/// are found by name in a registry: x, y, alpha, scaleX, scaleY, rotation, pivotX, pivotY,
/// width and height of display objects, plus whatever registerProperty adds.
class Tween : public EventDispatcher, public IAnimatable {
public:
    using Getter = std::function<double(runtime::Object&)>;
    using Setter = std::function<void(runtime::Object&, double)>;
    using Accepts = std::function<bool(const runtime::Object&)>;

    /// Throws runtime::Error for an unknown transition name.
    Tween(const std::shared_ptr<runtime::Object>& target, double time, const std::string& transition = Transitions::LINEAR);

    /// Animates a registered property to `endValue` (again: replaces the end value). Throws
    /// runtime::Error "Tween target has no property [name]" when the target lacks it.
    void animate(const std::string& property, double endValue);
    void moveTo(double x, double y);
    void scaleTo(double factor);
    void fadeTo(double alpha);

    /// Seconds before the tween starts.
    double delay() const { return _delay; }
    void setDelay(double seconds);
    /// How often the tween runs (0: forever); 1 by default.
    int repeatCount() const { return _repeatCount; }
    void setRepeatCount(int count) { _repeatCount = count; }
    double repeatDelay() const { return _repeatDelay; }
    void setRepeatDelay(double seconds) { _repeatDelay = seconds; }
    /// Every second run goes backwards.
    bool reverse() const { return _reverse; }
    void setReverse(bool value) { _reverse = value; }
    /// Written values are rounded to whole numbers, halves upwards (-2.5 gives -2).
    bool roundToInt() const { return _roundToInt; }
    void setRoundToInt(bool value) { _roundToInt = value; }

    void setOnStart(AnimationCallback callback) { _onStart = std::move(callback); }
    void setOnUpdate(AnimationCallback callback) { _onUpdate = std::move(callback); }
    void setOnRepeat(AnimationCallback callback) { _onRepeat = std::move(callback); }
    void setOnComplete(AnimationCallback callback) { _onComplete = std::move(callback); }
    const AnimationCallback& onComplete() const { return _onComplete; }

    void setNextTween(std::shared_ptr<Tween> next) { _nextTween = std::move(next); }
    std::shared_ptr<IAnimatable> nextTween() const override { return _nextTween; }

    std::shared_ptr<runtime::Object> target() const { return _target.lock(); }
    /// Whether the tween was made for that object (also once it is gone).
    bool hasTarget(const runtime::Object* object) const { return object && _targetAddress == object; }
    const std::string& transition() const { return _transitionName; }
    double totalTime() const { return _totalTime; }
    /// Negative while the delay runs.
    double currentTime() const { return _currentTime; }
    /// The eased fraction of the way reached by the last advance.
    double progress() const { return _progress; }

    void advanceTime(double seconds) override;
    /// Whether the last run has reached its end.
    bool isComplete() const override { return _ended && _repeatCount == 1; }

    /// Makes a property tweenable on objects that `accepts` admits. Later registrations of a
    /// name are tried first.
    static void registerProperty(const std::string& name, Accepts accepts, Getter get, Setter set);
    template <class T>
    static void registerProperty(const std::string& name, double (T::*get)() const, void (T::*set)(double))
    {
        registerProperty(
            name, [](const runtime::Object& o) { return dynamic_cast<const T*>(&o) != nullptr; },
            [get](runtime::Object& o) { return (dynamic_cast<T&>(o).*get)(); },
            [set](runtime::Object& o, double v) { (dynamic_cast<T&>(o).*set)(v); });
    }

private:
    struct Property {
        std::string name;
        Getter get;
        Setter set;
        double start;
        double end;
    };

    std::weak_ptr<runtime::Object> _target;
    const runtime::Object* _targetAddress;
    std::string _transitionName;
    Transitions::Function _transition;
    std::vector<Property> _properties;
    double _totalTime;
    double _currentTime = 0;
    double _progress = 0;
    double _delay = 0;
    int _repeatCount = 1;
    double _repeatDelay = 0;
    bool _reverse = false;
    bool _roundToInt = false;
    int _currentCycle = -1;
    bool _ended = false;
    AnimationCallback _onStart, _onUpdate, _onRepeat, _onComplete;
    std::shared_ptr<Tween> _nextTween;
};

} // namespace platform::display
