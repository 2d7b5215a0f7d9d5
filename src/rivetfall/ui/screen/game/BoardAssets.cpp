/*
 * Answers the board views' questions about loaded content by passing them on to the engine's
 * current asset lookup, its static data store and its audio manager. Nothing is kept here, so an
 * answer can change from one frame to the next as content arrives.
 */
#include "rivetfall/ui/screen/game/BoardAssets.hpp"

#include "tindrel/core/AudioManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/IAssetLookup.hpp"

namespace rivetfall::ui::screen::game {

using tindrel::core::AudioManager;
using tindrel::ui::IAssetLookup;

bool BoardAssets::hasTexture(const std::string& name)
{
    // Without a current lookup no texture counts as loaded, so callers can ask before the assets
    // exist.
    const IAssetLookup* assets = IAssetLookup::current();
    return assets && assets->hasTexture(name);
}

std::vector<std::shared_ptr<platform::display::Texture>> BoardAssets::frames(const std::string& prefix)
{
    IAssetLookup* assets = IAssetLookup::current();
    return assets ? assets->getTextures(prefix) : std::vector<std::shared_ptr<platform::display::Texture>>{};
}

bool BoardAssets::hasLayout(const std::string& name)
{
    return tindrel::data::StaticDataManager::instance().hasStaticData(
        tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>(), name);
}

void BoardAssets::playSound(const std::string& path, bool stack)
{
    AudioManager::instance().playSound(AudioManager::GROUP_SFX, path, 0, 0, false, nullptr, false,
                                       stack ? AudioManager::STACK : AudioManager::RESTART);
}

} // namespace rivetfall::ui::screen::game
