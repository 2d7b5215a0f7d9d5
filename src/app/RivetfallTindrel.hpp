#pragma once
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "tindrel/Tindrel.hpp"

namespace app {

class RivetfallConsole;

/// The game's engine start-up: an uncaught error becomes one analytics "error" event with
/// source "Uncaught"; with `extendedErrorsEnabled` the error console shows it over the last
/// picture and the game loop and the framework stop for good. The console is made on the first
/// such error and belongs to the native overlay.
class RivetfallTindrel : public tindrel::Tindrel {
public:
    using Tindrel::Tindrel;

    /// The console, once an error has shown it.
    RivetfallConsole* errorOverlay() const { return _errorOverlay.get(); }

    /// The texts of the uncaught errors of the run so far, oldest first (for the tests that play it).
    const std::vector<std::string>& uncaughtErrors() const { return _uncaughtErrors; }

    /// The console, once shown, follows the native stage's size too.
    void onResize() override;

protected:
    bool onUncaughtError(const std::exception& error) override;

private:
    std::shared_ptr<RivetfallConsole> _errorOverlay;
    std::vector<std::string> _uncaughtErrors;
};

} // namespace app
