#pragma once
#include <string>

#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::display {

class EventDispatcher;

/// An event record: its name, whether it bubbles up the display tree, its data record and the
/// dispatcher that sent it. A record is valid only while it is being delivered.
class Event {
public:
    // The framework's own event names.
    static inline const std::string ADDED = "added";
    static inline const std::string ADDED_TO_STAGE = "addedToStage";
    static inline const std::string REMOVED = "removed";
    static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";
    static inline const std::string ENTER_FRAME = "enterFrame";
    static inline const std::string COMPLETE = "complete";
    static inline const std::string RESIZE = "resize";
    static inline const std::string TRIGGERED = "triggered";
    static inline const std::string FLATTEN = "flatten";
    static inline const std::string CHANGE = "change";
    static inline const std::string REMOVE_FROM_JUGGLER = "removeFromJuggler";

    explicit Event(std::string type, bool bubbles = false, runtime::Value data = {})
        : _type(std::move(type)), _bubbles(bubbles), _data(std::move(data))
    {
    }
    virtual ~Event() = default;

    const std::string& type() const { return _type; }
    bool bubbles() const { return _bubbles; }
    const runtime::Value& data() const { return _data; }
    /// The dispatcher the event was sent from.
    EventDispatcher* target() const { return _target; }
    /// The dispatcher whose listeners are being called now (differs from target while bubbling).
    EventDispatcher* currentTarget() const { return _currentTarget; }

    void stopPropagation() { _stopsPropagation = true; }
    void stopImmediatePropagation()
    {
        _stopsPropagation = true;
        _stopsImmediatePropagation = true;
    }
    bool stopsPropagation() const { return _stopsPropagation; }
    bool stopsImmediatePropagation() const { return _stopsImmediatePropagation; }

private:
    friend class EventDispatcher;
    std::string _type;
    bool _bubbles;
    runtime::Value _data;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
    bool _stopsPropagation = false;
    bool _stopsImmediatePropagation = false;
};

/// A listener takes the event record being delivered.
using EventListener = runtime::Callback<Event&>;

} // namespace platform::display
