#pragma once
#include <memory>
#include <string>

#include "tindrel/extensions/attribution/IInstallAttribution.hpp"

namespace tindrel::extensions::attribution {

/// The tracker of a build without its extension: it hears every call and does nothing.
class NoInstallAttribution : public IInstallAttribution {
  public:
    void install() override {}
    void update() override {}
    void trackAction(const std::string&) override {}
};

/// Holds the tracker of the run: the one without an extension unless another was set.
class InstallAttribution {
  public:
    static IInstallAttribution& instance();
    /// Null goes back to the tracker without an extension.
    static void setInstance(std::shared_ptr<IInstallAttribution> tracker);
};

} // namespace tindrel::extensions::attribution
