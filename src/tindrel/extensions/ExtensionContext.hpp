#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace tindrel::extensions {

/// One status event of a native extension: a code and a level, both texts; the level may be
/// absent.
struct StatusEvent {
    std::string code;
    std::optional<std::string> level;
};

class IExtensionBridge;

/// The runtime's link to one native extension: synchronous named calls with arguments that
/// answer a value, and status events that the native half sends between ticks. A context is made
/// per extension id by the installed bridge, which may have no such extension (then there is no
/// context and the wrapper over it answers as not available).
class ExtensionContext {
  public:
    using StatusHandler = std::function<void(const StatusEvent&)>;

    virtual ~ExtensionContext() = default;

    /// Calls the native function of that name; the answer is null when it gives none.
    virtual platform::runtime::Value call(const std::string& name, const platform::runtime::ValueList& args = {}) = 0;
    /// The one follower of this context's status events (empty to stop following).
    void setStatusHandler(StatusHandler handler) { _statusHandler = std::move(handler); }
    bool hasStatusHandler() const { return static_cast<bool>(_statusHandler); }

    /// The context for the extension of that id from the installed bridge, or null when this
    /// build has no such extension.
    static std::shared_ptr<ExtensionContext> createExtensionContext(const std::string& extensionId,
                                                                    const std::string& contextType = "");
    /// The bridge every context is made by; null goes back to the desktop bridge, which has none.
    static void setBridge(std::shared_ptr<IExtensionBridge> bridge);
    static IExtensionBridge& bridge();

  protected:
    /// Hands a status event to the follower, if there is one.
    void dispatchStatus(const StatusEvent& event) const
    {
        if (_statusHandler) {
            const auto handler = _statusHandler; // the follower may replace itself
            handler(event);
        }
    }

  private:
    StatusHandler _statusHandler;
};

/// What makes extension contexts: the native side of a build.
class IExtensionBridge {
  public:
    virtual ~IExtensionBridge() = default;
    virtual std::shared_ptr<ExtensionContext> createExtensionContext(const std::string& extensionId,
                                                                     const std::string& contextType) = 0;
};

/// The bridge of the desktop build: it has no native extensions, so every context creation
/// answers none.
class DesktopExtensionBridge : public IExtensionBridge {
  public:
    std::shared_ptr<ExtensionContext> createExtensionContext(const std::string&, const std::string&) override
    {
        return nullptr;
    }
};

} // namespace tindrel::extensions
