/*
 * Delivers events synchronously by type name: watchers first, then the listeners of that type,
 * then the same watchers again, and last the relay. Registrations are shared objects, so a
 * dispatch can work from a snapshot and still see a removal through its mark. Expired ones are
 * skipped during dispatch and erased only when another is added to the same list.
 */
#include "rivetfall/game/fight/FightEventBus.hpp"

#include <algorithm>

namespace rivetfall::game::fight {

void FightEventBus::addEventListener(const std::string& type, Listener listener)
{
    auto& registrations = _listeners[type];
    std::erase_if(registrations, [](const auto& r) { return r->listener.expired(); });
    // Adding an equal listener twice has no effect, so one event never calls it twice through a
    // single type.
    for (const auto& r : registrations)
        if (r->listener == listener)
            return;
    registrations.push_back(std::make_shared<Registration>(Registration{std::move(listener)}));
}

void FightEventBus::removeEventListener(const std::string& type, const Listener& listener)
{
    const auto found = _listeners.find(type);
    if (found == _listeners.end())
        return;
    auto& registrations = found->second;
    for (auto it = registrations.begin(); it != registrations.end(); ++it) {
        if ((*it)->listener == listener) {
            // A dispatch under way holds a snapshot and checks the mark.
            (*it)->removed = true;
            registrations.erase(it);
            return;
        }
    }
}

bool FightEventBus::hasEventListener(const std::string& type) const
{
    const auto found = _listeners.find(type);
    // Expired entries can linger in the list, so a non-empty list doesn't prove that anyone is
    // listening.
    return found != _listeners.end() && std::any_of(found->second.begin(), found->second.end(),
                                                    [](const auto& r) { return !r->listener.expired(); });
}

void FightEventBus::addWatcher(Watcher watcher)
{
    std::erase_if(_watchers, [](const auto& r) { return r->watcher.expired(); });
    for (const auto& r : _watchers)
        if (r->watcher == watcher)
            return;
    _watchers.push_back(std::make_shared<WatcherRegistration>(WatcherRegistration{std::move(watcher)}));
}

void FightEventBus::removeWatcher(const Watcher& watcher)
{
    for (auto it = _watchers.begin(); it != _watchers.end(); ++it) {
        if ((*it)->watcher == watcher) {
            (*it)->removed = true;
            _watchers.erase(it);
            return;
        }
    }
}

void FightEventBus::dispatchEventWith(const std::string& type, const platform::runtime::Value& data)
{
    // Copies: a listener may dispatch, and its registration may go while it runs.
    const std::string name = type;
    const platform::runtime::Value payload = data;
    const FightEvent event{name, payload};
    // The same watchers see the event's start and its end.
    const auto watchers = _watchers;
    // A dispatch made by a listener runs completely inside this one, so a watcher sees outer
    // start, inner start, inner end, outer end.
    auto watch = [&](bool done) {
        for (const auto& registration : watchers) {
            if (registration->removed || registration->watcher.expired())
                continue;
            const Watcher watcher = registration->watcher;
            watcher(event, done);
        }
    };
    watch(false);
    // The lookup follows the watchers' first call, so a listener added by a watcher there still
    // receives this event.
    const auto found = _listeners.find(name);
    if (found != _listeners.end()) {
        // With A, B and C registered, if A removes B and adds D, then B is skipped, C is called
        // and D waits for the next dispatch.
        const auto snapshot = found->second;
        for (const auto& registration : snapshot) {
            if (registration->removed || registration->listener.expired())
                continue;
            const Listener listener = registration->listener;
            listener(event);
        }
    }
    watch(true);
    if (_relay)
        _relay(name, payload);
}

} // namespace rivetfall::game::fight
