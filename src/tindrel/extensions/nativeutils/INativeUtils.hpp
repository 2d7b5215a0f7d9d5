#pragma once
#include <functional>
#include <string>

namespace tindrel::extensions::nativeutils {

/// The device's native utilities: ids, the installer package and a native alert dialog.
class INativeUtils {
  public:
    using CloseCallback = std::function<void()>;

    virtual ~INativeUtils() = default;
    virtual std::string getDeviceId() = 0;
    /// The package that installed the application of that id.
    virtual std::string getInstallerPackage(const std::string& packageName) = 0;
    virtual bool isSupported() const = 0;
    /// The close callback replaces one stored under the same id and runs once when that dialog
    /// closes.
    virtual void showAlertDialog(const std::string& id, const std::string& message, const std::string& title = "",
                                 const std::string& buttonText = "OK", CloseCallback closeCallback = {}) = 0;
};

} // namespace tindrel::extensions::nativeutils
