/*
 * Fills in what the engine's start-up has to know about this game on this platform. The three
 * functions keep no state of their own and don't call each other: one writes into a properties
 * record that the caller owns, the others return a new platform record and a new list of rewrite
 * rules. A property that is not set here keeps the value the caller's record came with.
 */
#include "app/RivetfallAndroid.hpp"

#include "app/RivetfallPictures.hpp"
#include "app/Version.hpp"

#include <filesystem>

#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "tindrel/core/CacheVersionCompare.hpp"
#include "tindrel/core/VersionBasedCacher.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/transforms/DataTransformer.hpp"
#include "tindrel/data/transforms/KeyTransform.hpp"
#include "tindrel/data/transforms/ValueExistsCondition.hpp"

namespace app {

void RivetfallAndroid::fillProperties(tindrel::TindrelProperties& p, const std::string& storageDirectory)
{
    p.addContentScale(1, 800, "shared");
    p.setStretchToFit(false);
    p.handleLostContext = false;
    p.reloadTexturesAfterContextLost = true;
    // Both image fields take the address of a drawing function, not a picture, so nothing is drawn
    // at this point.
    p.reloadingContextImageClass = &RivetfallPictures::loading;
    p.backgroundImageClass = &RivetfallPictures::splash;
    p.extendedErrorsEnabled = false;
    p.bgColor = 0x000000;
    p.setStageWidth(1280);
    p.setStageHeight(800);
    p.multitouchEnabled = true;
    p.contextProfile = "baseline";
    p.encryptedDataFilesCompressed = true;
    p.disableATFTextures = false;
    // With an empty directory the cacher is left as it was. Otherwise "/data/game" gives the
    // cacher "/data/game/cache" first and "/data/game" itself second.
    if (!storageDirectory.empty())
        p.assetCacher = std::make_shared<tindrel::core::VersionBasedCacher>(
            std::make_shared<tindrel::core::CacheVersionCompare>(), std::filesystem::path(storageDirectory) / "cache",
            std::filesystem::path(storageDirectory));
    p.pauseWhenSentToBackground = true;
    // On a desktop as on a phone: the refreshed files stay in the storage folder between runs,
    // and there is no custom context menu.
    p.assetCacheInStorage = true;
    p.useCustomContextMenu = false;
    p.debugMode = false;
    p.debugVerbosity = 2;
    rivetfall::core::CustomObjectConstructorAndroid::addObjectConstructorClasses();
    p.objectConstructorClass = rivetfall::core::CustomObjectConstructorAndroid::CLASS_NAME;
    p.tallyraAppId = TALLYRA_APP_ID;
}

tindrel::PlatformProperties RivetfallAndroid::makePlatformProperties(const std::string& installId)
{
    tindrel::PlatformProperties record("android", installId, "", "", "", VERSION, 0.3, "");
    record.socialPlatformName = "facebook";
    record.socialPlatformAppNameSpace = "rivetfall";
    return record;
}

std::vector<std::shared_ptr<tindrel::data::transforms::DataTransformer>> RivetfallAndroid::eventKeyMappings()
{
    using namespace tindrel::data::transforms;
    std::vector<std::shared_ptr<DataTransformer>> rules;
    // One rule for each event, with a single condition and a single key change, so a record of
    // another event matches neither rule.
    for (const char* event : {"gameOver", "matchEnd"})
        rules.push_back(std::make_shared<DataTransformer>(
            std::vector<std::shared_ptr<IDataCondition>>{std::make_shared<ValueExistsCondition>("event", event)},
            std::vector<std::shared_ptr<IDataTransform>>{std::make_shared<KeyTransform>("botbucks", "botBucks")}));
    return rules;
}

} // namespace app
