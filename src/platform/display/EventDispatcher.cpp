/*
 * Keeps listeners by event name and delivers events to them, on this dispatcher alone or also up
 * the chain of bubble parents. A removed listener is flagged at once, but its entry leaves the
 * list only when no dispatch is running on this dispatcher, as counted by _dispatchDepth.
 * Listeners that have expired are treated the same way and are looked for when listeners are
 * added, queried or called. The outermost dispatch cleans up when it ends.
 */
#include "platform/display/EventDispatcher.hpp"

#include <algorithm>

namespace platform::display {

namespace {

// Entries flagged or expired during a dispatch can still be in the list, so readers have to ask
// this instead of trusting presence.
template <class R>
bool isLive(const R& registration)
{
    return !registration.removed && !registration.listener.expired();
}

} // namespace

EventDispatcher::ListenerMap& EventDispatcher::listeners()
{
    if (!_listeners)
        _listeners = std::make_unique<ListenerMap>();
    return *_listeners;
}

void EventDispatcher::addEventListener(const std::string& type, EventListener listener)
{
    // Done before the list is looked up, because compacting may erase a list that has become empty
    // together with its map entry.
    pruneExpired();
    if (listener.expired())
        return;
    auto& regs = listeners()[type];
    // The same live listener is registered once per name. One removed during a running dispatch
    // does not count, so adding it again makes a new entry at the end.
    for (const auto& r : regs)
        if (isLive(*r) && r->listener == listener)
            return;
    regs.push_back(std::make_shared<Registration>(Registration{std::move(listener), false}));
}

void EventDispatcher::removeEventListener(const std::string& type, const EventListener& listener)
{
    if (!_listeners)
        return;
    const auto it = _listeners->find(type);
    if (it == _listeners->end())
        return;
    auto& regs = it->second;
    for (std::size_t i = 0; i < regs.size(); ++i) {
        if (!isLive(*regs[i]) || !(regs[i]->listener == listener))
            continue;
        regs[i]->removed = true;
        // Erasing during a dispatch would shift the entries under the running loop. If A in A B C
        // removed itself at index 0, B would slide to 0 and the loop would go on with C at 1.
        if (_dispatchDepth == 0)
            regs.erase(regs.begin() + static_cast<std::ptrdiff_t>(i));
        else
            _needsCompaction = true;
        return;
    }
}

void EventDispatcher::removeEventListeners(const std::string& type)
{
    if (!_listeners)
        return;
    // An empty type matches every name. The lists are emptied but their map entries stay, so the
    // loop's iterators remain valid.
    for (auto& [name, regs] : *_listeners) {
        if (!type.empty() && name != type)
            continue;
        for (auto& r : regs)
            r->removed = true;
        if (_dispatchDepth == 0)
            regs.clear();
        else
            _needsCompaction = true;
    }
}

bool EventDispatcher::hasEventListener(const std::string& type) const
{
    if (!_listeners || _listeners->empty()) // most display objects listen for nothing: skip hashing the name
        return false;
    pruneExpired();
    const auto it = _listeners->find(type);
    return it != _listeners->end() && std::ranges::any_of(it->second, [](const auto& r) { return isLive(*r); });
}

bool EventDispatcher::hasEventListener(const std::string& type, const EventListener& listener) const
{
    if (!_listeners || _listeners->empty())
        return false;
    pruneExpired();
    const auto it = _listeners->find(type);
    return it != _listeners->end() &&
           std::ranges::any_of(it->second, [&](const auto& r) { return isLive(*r) && r->listener == listener; });
}

// Flags the expired entries first and compacts only if it found one. It is const because the
// queries call it.
void EventDispatcher::pruneExpired() const
{
    if (!_listeners)
        return;
    bool found = false;
    for (auto& [name, regs] : *_listeners)
        for (auto& r : regs)
            if (!r->removed && r->listener.expired()) {
                r->removed = true;
                found = true;
            }
    if (!found)
        return;
    if (_dispatchDepth == 0)
        compact();
    else
        _needsCompaction = true;
}

// Must not run while this dispatcher is delivering: invokeListeners holds a reference to one of
// these lists, and erasing an empty one would leave it dangling.
void EventDispatcher::compact() const
{
    if (!_listeners)
        return;
    for (auto it = _listeners->begin(); it != _listeners->end();) {
        std::erase_if(it->second, [](const auto& r) { return r->removed; });
        it = it->second.empty() ? _listeners->erase(it) : std::next(it);
    }
    _needsCompaction = false;
}

// Returns whether the event should stop climbing, which the dispatch functions use to end their
// walk.
bool EventDispatcher::invokeListeners(Event& event)
{
    if (!_listeners)
        return event.stopsPropagation();
    pruneExpired();
    const auto it = _listeners->find(event.type());
    if (it == _listeners->end() || it->second.empty())
        return event.stopsPropagation();
    event._currentTarget = this;
    // Keep this dispatcher alive while its listeners run: one of them may drop the last
    // reference to it.
    const auto keepAlive = weak_from_this().lock();
    // Counts nested dispatches on this dispatcher: a listener that sends another event from here
    // raises it to 2, and only the return to 0 cleans up.
    ++_dispatchDepth;
    // Declared after keepAlive and so destroyed before it, which means the cleanup still has a
    // living dispatcher. It also runs when a listener throws.
    struct DepthGuard {
        EventDispatcher& d;
        ~DepthGuard()
        {
            if (--d._dispatchDepth != 0)
                return;
            // Owners may have gone while their neighbours were called.
            d.pruneExpired();
            if (d._needsCompaction)
                d.compact();
        }
    } guard{*this};
    Registrations& regs = it->second; // node-based map: stays valid while listeners are added
    const std::size_t count = regs.size(); // listeners added during this dispatch are not called
    for (std::size_t i = 0; i < count && i < regs.size(); ++i) {
        // The copy keeps the entry alive and in place while its listener runs, since adding a
        // listener may reallocate the vector.
        const std::shared_ptr<Registration> reg = regs[i];
        if (!isLive(*reg))
            continue;
        reg->listener(event);
        if (event.stopsImmediatePropagation())
            break;
    }
    return event.stopsPropagation();
}

void EventDispatcher::dispatchEvent(Event& event)
{
    event._target = this;
    if (!event.bubbles()) {
        invokeListeners(event);
        return;
    }
    // The chain is fixed before any listener runs.
    std::vector<std::shared_ptr<runtime::Object>> keep;
    // Moving an object in the tree from a listener does not change the route. The parents are held
    // by `keep` until the walk ends, and invokeListeners holds each dispatcher during its own
    // calls.
    std::vector<EventDispatcher*> chain{this};
    for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) {
        chain.push_back(p);
        keep.push_back(p->weak_from_this().lock());
    }
    for (EventDispatcher* d : chain)
        if (d->invokeListeners(event))
            break;
}

// Fixes the parents as they are now, then hands over to the overload that takes a ready chain.
void EventDispatcher::dispatchEventOnce(Event& event, std::vector<EventDispatcher*>& visited)
{
    std::vector<std::shared_ptr<runtime::Object>> keep;
    std::vector<EventDispatcher*> above;
    if (event.bubbles()) {
        for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) {
            above.push_back(p);
            keep.push_back(p->weak_from_this().lock());
        }
    }
    dispatchEventOnce(event, above, visited);
}

// Callers pass the same `visited` to several calls so that a dispatcher shared by their chains
// gets the event once. With A and B both under P, sending from A reaches A and P, and sending from
// B then reaches only B.
void EventDispatcher::dispatchEventOnce(Event& event, const std::vector<EventDispatcher*>& above,
                                        std::vector<EventDispatcher*>& visited)
{
    event._target = this;
    // The same event may be sent again from another target, so a stop requested in the previous
    // round must not carry over.
    event._stopsPropagation = false;
    event._stopsImmediatePropagation = false;
    const auto reach = [&](EventDispatcher* d) {
        // One already visited is passed over without ending the walk, so those above it still get
        // their turn.
        if (std::ranges::find(visited, d) != visited.end())
            return false;
        visited.push_back(d);
        return d->invokeListeners(event);
    };
    if (reach(this) || !event.bubbles())
        return;
    for (EventDispatcher* d : above)
        if (reach(d))
            return;
}

void EventDispatcher::moveListenersTo(EventDispatcher& target)
{
    // Moving to itself would add to the map being walked and then remove everything.
    if (&target == this || !_listeners)
        return;
    for (auto& [name, regs] : *_listeners)
        for (const auto& r : regs)
            if (isLive(*r))
                target.addEventListener(name, r->listener);
    // Flags the old entries as removed, so a dispatch running here does not call the listeners
    // that have moved.
    removeEventListeners();
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, runtime::Value data)
{
    // The event lives on the stack and is gone when this returns, so listeners must not keep a
    // reference to it.
    Event event(type, bubbles, std::move(data));
    dispatchEvent(event);
}

} // namespace platform::display
