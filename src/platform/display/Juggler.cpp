/*
 * Advances a list of animatables in order while letting their callbacks add and remove entries,
 * including themselves. Outside an advance a removal erases its entry; during one it only empties
 * the slot, and the slots are swept when the advance ends. A listener on each animatable that
 * dispatches events turns its removal request into remove() and, if it has completed, an add() of
 * its successor.
 */
#include "platform/display/Juggler.hpp"

#include <algorithm>

#include "platform/display/DelayedCall.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Tween.hpp"

namespace platform::display {

Juggler::Juggler() = default;

Juggler::~Juggler()
{
    // The listener does not watch the juggler, so it must go before the juggler does.
    for (auto& e : _entries)
        if (e.animatable)
            listen(e.animatable.get(), false);
}

// Builds a new listener on each call, so removal relies on two listeners for the same juggler and
// method comparing equal.
EventListener Juggler::removeListener()
{
    return EventListener::member(this, &Juggler::onRemove);
}

// The cast goes sideways from IAnimatable to EventDispatcher. An animatable that is not a
// dispatcher gets no listener and stays until it is removed explicitly.
void Juggler::listen(IAnimatable* animatable, bool on)
{
    if (auto* d = dynamic_cast<EventDispatcher*>(animatable)) {
        if (on)
            d->addEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
        else
            d->removeEventListener(Event::REMOVE_FROM_JUGGLER, removeListener());
    }
}

void Juggler::add(const std::shared_ptr<IAnimatable>& animatable)
{
    if (!animatable || animatable.get() == this || contains(animatable.get()))
        return;
    // One that had its turn in this advance, was removed and is now added again lands at the end
    // of the list, where the loop would reach it a second time.
    const bool skip = _advancing && std::ranges::find(_advancedThenRemoved, animatable.get()) != _advancedThenRemoved.end();
    _entries.push_back({animatable, skip});
    listen(animatable.get(), true);
}

void Juggler::remove(const IAnimatable* animatable)
{
    if (!animatable)
        return;
    const auto it = std::ranges::find_if(_entries, [&](const Entry& e) { return e.animatable.get() == animatable; });
    if (it == _entries.end())
        return;
    // Must come before the slot is reset or erased, since that may release the last reference to
    // the animatable.
    listen(it->animatable.get(), false);
    if (_advancing) {
        // The entry at _advanceIndex is having its turn now, so it counts as advanced. While B
        // runs in A, B, C, removing A or B is recorded and removing C is not.
        if (static_cast<std::size_t>(it - _entries.begin()) <= _advanceIndex)
            _advancedThenRemoved.push_back(animatable);
        // Erasing here would shift the later entries down and make the running loop skip one.
        it->animatable.reset();
    } else {
        _entries.erase(it);
    }
}

bool Juggler::contains(const IAnimatable* animatable) const
{
    // The null test matters during an advance, when emptied slots would otherwise match a null
    // argument.
    return animatable && std::ranges::any_of(_entries, [&](const Entry& e) { return e.animatable.get() == animatable; });
}

void Juggler::removeTweens(const runtime::Object* target)
{
    if (!target)
        return;
    // The matches are collected first because remove() may erase from _entries, which would
    // invalidate the iteration.
    std::vector<const IAnimatable*> doomed;
    for (const auto& e : _entries)
        if (const auto* tween = dynamic_cast<const Tween*>(e.animatable.get()); tween && tween->hasTarget(target))
            doomed.push_back(tween);
    for (const auto* a : doomed)
        remove(a);
}

bool Juggler::containsTweens(const runtime::Object* target) const
{
    return target && std::ranges::any_of(_entries, [&](const Entry& e) {
               const auto* tween = dynamic_cast<const Tween*>(e.animatable.get());
               return tween && tween->hasTarget(target);
           });
}

void Juggler::purge()
{
    // Works on a copy of the pointers, as remove() changes the list.
    std::vector<const IAnimatable*> all;
    for (const auto& e : _entries)
        if (e.animatable)
            all.push_back(e.animatable.get());
    for (const auto* a : all)
        remove(a);
}

std::shared_ptr<DelayedCall> Juggler::delayCall(AnimationCallback call, double delay)
{
    auto delayed = std::make_shared<DelayedCall>(std::move(call), delay);
    add(delayed);
    return delayed;
}

std::size_t Juggler::size() const
{
    return static_cast<std::size_t>(std::ranges::count_if(_entries, [](const Entry& e) { return e.animatable != nullptr; }));
}

void Juggler::advanceTime(double seconds)
{
    _elapsedTime += seconds;
    if (_advancing) // a juggler inside itself, through a callback: advance once
        return;
    _advancing = true;
    // The cleanup sits in a destructor so that it also runs when an animatable throws; otherwise
    // _advancing would stay set and later advances would return early.
    struct Reset {
        Juggler& j;
        ~Reset()
        {
            j._advancing = false;
            j._advancedThenRemoved.clear();
            std::erase_if(j._entries, [](const Entry& e) { return !e.animatable; });
            for (auto& e : j._entries)
                e.skipThisAdvance = false;
        }
    } reset{*this};
    // Indexes and rereads the size at each step, because a callback may append entries and
    // reallocate the vector.
    for (_advanceIndex = 0; _advanceIndex < _entries.size(); ++_advanceIndex) {
        if (_entries[_advanceIndex].skipThisAdvance)
            continue;
        // This copy keeps the animatable alive if it removes itself during its own advance.
        const std::shared_ptr<IAnimatable> a = _entries[_advanceIndex].animatable;
        if (a)
            a->advanceTime(seconds);
    }
}

void Juggler::onRemove(Event& event)
{
    auto* animatable = dynamic_cast<IAnimatable*>(event.target());
    if (!animatable || !contains(animatable))
        return;
    const auto it = std::ranges::find_if(_entries, [&](const Entry& e) { return e.animatable.get() == animatable; });
    // Holds the animatable past remove(), which may drop the last other reference, so that it can
    // still be asked for its successor.
    const std::shared_ptr<IAnimatable> keep = it->animatable;
    remove(animatable);
    // One that leaves before it is complete does not start its successor; add() ignores a null
    // one.
    if (keep->isComplete())
        add(keep->nextTween());
}

} // namespace platform::display
