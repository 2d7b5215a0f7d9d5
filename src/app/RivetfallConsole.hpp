#pragma once
#include <string>

#include "tindrel/ui/native/NativeConsole.hpp"

namespace app {

/// The game's error console: its header line names the game, the client version and the
/// install's user id from the platform record.
class RivetfallConsole : public tindrel::ui::native::NativeConsole {
public:
    RivetfallConsole();

protected:
    std::string getSystemInformation() const override;
};

} // namespace app
