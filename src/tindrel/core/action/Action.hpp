#pragma once
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace tindrel::core::action {

class ActionQueue;

/// One step of a scripted sequence: it starts, does something that may take time, and
/// announces "ACTION_COMPLETE" on itself when it is done. Actions are shared objects; the
/// queue that holds one owns it and is pointed to by a plain, non-owning pointer.
class Action : public platform::display::EventDispatcher, public data::serialization::ISerializable {
public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.core.action";

    Action() = default;
    ~Action() override = default;

    bool running() const { return _running; }
    virtual bool yielding() const { return _yielding; }
    /// Whether start() has been called at least once.
    bool started() const { return _started; }

    virtual void start();
    /// Clears running; stops nothing else.
    virtual void pause();
    /// Carries on after pause(). The work begun by start() goes on by itself, so the base only
    /// sets running again; nothing is started a second time.
    virtual void resume();
    /// Dispatches "ACTION_COMPLETE" with the action as data; changes no flag.
    virtual void complete();

    ActionQueue* actionQueue() const { return _actionQueue; }
    void setActionQueue(ActionQueue* queue) { _actionQueue = queue; }

    platform::runtime::Value serialize() const override;
    void deserialize(const platform::runtime::Value& data) override;
    virtual void dispose() {}

    std::string qualifiedClassName() const override { return PACKAGE + "::Action"; }

protected:
    void yield() { _yielding = true; }
    void unyield() { _yielding = false; }
    /// This action as a dynamic value (null when it is not held by a shared pointer).
    platform::runtime::Value self() const;

    ActionQueue* _actionQueue = nullptr; // not owning: the queue clears it when it lets go
    bool _running = false;
    bool _yielding = false;
    bool _started = false;
};

} // namespace tindrel::core::action
