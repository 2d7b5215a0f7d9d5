#pragma once
#include <memory>
#include <string>

namespace tindrel::extensions::attribution {

/// What the game tells the install-attribution tracker: a first install, an update (a start
/// that found a save) and named actions.
class IInstallAttribution {
public:
    virtual ~IInstallAttribution() = default;
    virtual void install() = 0;
    virtual void update() = 0;
    virtual void trackAction(const std::string& name) = 0;
};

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
