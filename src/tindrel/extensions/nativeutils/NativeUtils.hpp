#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "tindrel/extensions/ExtensionContext.hpp"
#include "tindrel/extensions/nativeutils/INativeUtils.hpp"

namespace tindrel::extensions::nativeutils {

/// The native utilities over their extension. Without the extension (as on the desktop) it is
/// unsupported and every answer is the empty one.
class NativeUtils : public platform::display::EventDispatcher, public INativeUtils {
  public:
    static inline const std::string EXTENSION_ID = "com.quorvane.tindrel.ane.utils";

    NativeUtils();
    /// Over a context made already (none: unsupported).
    explicit NativeUtils(std::shared_ptr<ExtensionContext> context);
    ~NativeUtils() override;
    NativeUtils(const NativeUtils&) = delete;
    NativeUtils& operator=(const NativeUtils&) = delete;

    std::string getDeviceId() override;
    /// "" without the extension.
    std::string getInstallerPackage(const std::string& packageName) override;
    bool isSupported() const override { return _context != nullptr; }
    /// The title goes to the extension before the message.
    void showAlertDialog(const std::string& id, const std::string& message, const std::string& title = "",
                         const std::string& buttonText = "OK", CloseCallback closeCallback = {}) override;

  private:
    void onStatus(const StatusEvent& event);

    std::shared_ptr<ExtensionContext> _context;
    std::map<std::string, CloseCallback> _closeCallbacks;
};

} // namespace tindrel::extensions::nativeutils
