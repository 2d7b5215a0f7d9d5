#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/display/AnimationCallback.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/IAnimatable.hpp"

namespace platform::display {

class DelayedCall;

/// An animation clock: advances every animatable added to it, in the order they were added,
/// and shares ownership of them until they are removed. An animatable that sends
/// "removeFromJuggler" is removed at once; a completed tween's next tween is added then.
///
/// One advance reaches the current end of the list, so an animatable added during it (a next
/// tween) is advanced in the same advance, after the others; each animatable is advanced at
/// most once per advance, and one removed before its turn is not advanced.
class Juggler : public IAnimatable {
public:
    Juggler();
    ~Juggler() override;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    /// Adding one that is already there, or null, does nothing.
    void add(const std::shared_ptr<IAnimatable>& animatable);
    /// Removing one that is not there does nothing.
    void remove(const IAnimatable* animatable);
    bool contains(const IAnimatable* animatable) const;
    /// Removes every tween made for that target.
    void removeTweens(const runtime::Object* target);
    bool containsTweens(const runtime::Object* target) const;
    /// Removes everything.
    void purge();
    /// Calls `call` after `delay` seconds of this clock; the returned call may be removed to
    /// cancel it.
    std::shared_ptr<DelayedCall> delayCall(AnimationCallback call, double delay);

    void advanceTime(double seconds) override;
    /// Seconds advanced since construction.
    double elapsedTime() const { return _elapsedTime; }
    std::size_t size() const;

private:
    struct Entry {
        std::shared_ptr<IAnimatable> animatable; // null once removed during an advance
        bool skipThisAdvance = false;
    };

    void onRemove(Event& event);
    EventListener removeListener();
    void listen(IAnimatable* animatable, bool on);

    std::vector<Entry> _entries;
    double _elapsedTime = 0;
    bool _advancing = false;
    std::size_t _advanceIndex = 0;
    std::vector<const IAnimatable*> _advancedThenRemoved;
};

} // namespace platform::display
