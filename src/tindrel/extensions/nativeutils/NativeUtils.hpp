#pragma once
#include <string>

namespace tindrel::extensions::nativeutils {

/// The native utilities of a build without their extension: every answer is the empty one.
class NativeUtils {
  public:
    bool isSupported() const { return false; }
    /// The package that installed the application of that id; "" without the extension.
    std::string getInstallerPackage(const std::string&) const { return ""; }
};

} // namespace tindrel::extensions::nativeutils
