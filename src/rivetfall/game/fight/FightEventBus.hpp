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
class FightEventBus {
  public:
    using Listener = platform::runtime::Callback<const FightEvent&>;
    using Relay = std::function<void(const std::string& type, const platform::runtime::Value& data)>;

    void addEventListener(const std::string& type, Listener listener);
    /// Removing a listener that is not registered does nothing.
    void removeEventListener(const std::string& type, const Listener& listener);
    bool hasEventListener(const std::string& type) const;
    void dispatchEventWith(const std::string& type, const platform::runtime::Value& data = {});
    void setRelay(Relay relay) { _relay = std::move(relay); }

  private:
    struct Registration {
        Listener listener;
        bool removed = false;
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Registration>>> _listeners;
    Relay _relay;
};

} // namespace rivetfall::game::fight
