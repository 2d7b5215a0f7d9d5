#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Callback.hpp"
#include "platform/runtime/Value.hpp"

namespace rivetfall::game::fight {

/// One event of a fight: its name and its data (a record, or an object such as a
/// SelectionCompleteEvent). Valid only while it is delivered.
struct FightEvent {
    const std::string& type;
    const platform::runtime::Value& data;
};

/// The fight's events, delivered as the engine's bus delivers them: synchronously, in the order
/// of registration; the same listener registered twice for a name is kept once; listeners added
/// during a dispatch are not called by it, those removed before their turn are not called; a
/// listener whose owner has gone is skipped. A relay, when set, receives every event after the
/// listeners (the game forwards them to the application's bus this way). The bus holds its
/// listeners' owners weakly, as every engine callback does.
///
/// A watcher sees every event twice: before any of its listeners (`done` false) and after the
/// last of them (`done` true), so it notes an event ahead of everything the event causes and
/// knows when that has run, whenever it joined the bus. Watchers are kept as listeners are.
class FightEventBus {
  public:
    using Listener = platform::runtime::Callback<const FightEvent&>;
    using Watcher = platform::runtime::Callback<const FightEvent&, bool>;
    using Relay = std::function<void(const std::string& type, const platform::runtime::Value& data)>;

    void addEventListener(const std::string& type, Listener listener);
    /// Removing a listener that is not registered does nothing.
    void removeEventListener(const std::string& type, const Listener& listener);
    bool hasEventListener(const std::string& type) const;
    void dispatchEventWith(const std::string& type, const platform::runtime::Value& data = {});
    void setRelay(Relay relay) { _relay = std::move(relay); }
    void addWatcher(Watcher watcher);
    /// Removing a watcher that is not registered does nothing.
    void removeWatcher(const Watcher& watcher);

  private:
    struct Registration {
        Listener listener;
        bool removed = false;
    };
    struct WatcherRegistration {
        Watcher watcher;
        bool removed = false;
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Registration>>> _listeners;
    std::vector<std::shared_ptr<WatcherRegistration>> _watchers;
    Relay _relay;
};

} // namespace rivetfall::game::fight
