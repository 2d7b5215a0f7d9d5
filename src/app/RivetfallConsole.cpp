#include "app/RivetfallConsole.hpp"

#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"

namespace app {

RivetfallConsole::RivetfallConsole()
{
    // The base wrote its header before this class's own line was reachable.
    writeHeader();
}

std::string RivetfallConsole::getSystemInformation() const
{
    const auto* record = tindrel::Engine::platformProperties();
    return "Rivetfall - " + (record ? record->clientVersion : std::string()) +
           " - user: " + (record ? record->platformUserId : std::string());
}

} // namespace app
