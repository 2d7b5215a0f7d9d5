#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/PlatformProperties.hpp"

namespace tindrel {
class TindrelProperties;
}
namespace tindrel::data::transforms {
class DataTransformer;
}

namespace app {

/// The entry class's part of the start-up: the game's values of both records (its keys and
/// secrets come from the settings file, never from here) and the analytics rewrite rules.
struct RivetfallAndroid {
    static inline const std::string TALLYRA_APP_ID = "air.com.quorvane.Rivetfall";

    /// The content scale first: setting the stage size recomputes the viewport, which needs one.
    /// The device class stays as the record was made (a desktop unless it behaves as mobile).
    /// With the application storage folder, the asset cache's updater keeps its files there.
    static void fillProperties(tindrel::TindrelProperties& properties, const std::string& storageDirectory = "");
    /// The platform record of this build for the install's id.
    static tindrel::PlatformProperties makePlatformProperties(const std::string& installId);
    /// The cached events' rules: "gameOver" and "matchEnd" records carry "botBucks".
    static std::vector<std::shared_ptr<tindrel::data::transforms::DataTransformer>> eventKeyMappings();
};

} // namespace app
