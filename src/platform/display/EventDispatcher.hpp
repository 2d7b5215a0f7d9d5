#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/runtime/Object.hpp"

namespace platform::display {

/// Delivers named events to listeners, synchronously and in the order of registration.
/// Registering the same listener twice for a name keeps one registration. A listener may add
/// or remove listeners while it is called: those added are not called by that dispatch, those
/// removed before their turn are not called any more. Bubbling events travel to each
/// bubbleParent() in turn, along the chain as it stood when the dispatch began.
///
/// The dispatcher holds its listeners' owners weakly (see runtime::Callback): a registration
/// whose owner has gone counts for nothing and is dropped by the next add, dispatch or
/// question, so a dead owner's memory is not kept and a new owner at its address registers anew.
class EventDispatcher : public runtime::Object {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override = default;

    void addEventListener(const std::string& type, EventListener listener);
    /// Removing a listener that is not registered does nothing.
    void removeEventListener(const std::string& type, const EventListener& listener);
    /// Removes every listener of that name, or of every name when type is empty.
    void removeEventListeners(const std::string& type = "");
    bool hasEventListener(const std::string& type) const;
    bool hasEventListener(const std::string& type, const EventListener& listener) const;

    /// Delivers a record built by the caller.
    void dispatchEvent(Event& event);
    /// Builds a plain record and delivers it.
    void dispatchEventWith(const std::string& type, bool bubbles = false, runtime::Value data = {});

    /// Delivers one record that travels from several targets in one round (a touch event reaches
    /// the target of every touch that changed): from this dispatcher up its bubbling chain,
    /// skipping dispatchers already in `visited` and appending those whose listeners it reached.
    /// Stopping propagation ends this target's chain only; the flags are cleared for each target.
    void dispatchEventOnce(Event& event, std::vector<EventDispatcher*>& visited);
    /// As above, but a bubbling record travels on to `above`, a chain the caller fixed earlier
    /// (a touch's, from when it began), instead of the current bubbleParent() chain. The caller
    /// keeps the members of `above` alive for the call.
    void dispatchEventOnce(Event& event, const std::vector<EventDispatcher*>& above,
                           std::vector<EventDispatcher*>& visited);

    /// Hands every registration to `target`, in order, as if each had been added there; this
    /// dispatcher keeps none. Safe while this dispatcher is delivering.
    void moveListenersTo(EventDispatcher& target);

protected:
    /// The next dispatcher up the display tree for bubbling events (none by default).
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
    struct Registration {
        EventListener listener;
        bool removed = false;
    };
    using Registrations = std::vector<std::shared_ptr<Registration>>;

    /// Calls this dispatcher's listeners; returns whether propagation was stopped.
    bool invokeListeners(Event& event);
    /// Drops the registrations whose owner has gone (only marks them during a dispatch).
    void pruneExpired() const;
    void compact() const;

    using ListenerMap = std::unordered_map<std::string, Registrations>;
    /// The map of registrations, made by the first add.
    ListenerMap& listeners();

    // Made by the first add and kept from then on (a dispatch holds on to its entry): most
    // display objects never listen for anything and carry only the pointer. Mutable so that a
    // question (hasEventListener) can drop registrations of owners that have gone: that changes
    // no answer and nothing that is delivered.
    mutable std::unique_ptr<ListenerMap> _listeners;
    int _dispatchDepth = 0;
    mutable bool _needsCompaction = false;
};

} // namespace platform::display
