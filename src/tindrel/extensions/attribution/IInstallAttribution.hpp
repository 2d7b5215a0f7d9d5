#pragma once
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

} // namespace tindrel::extensions::attribution
