/*
 * Keeps one catalog object shared with the cacher, so that both work on the same entries. An
 * update or a clearing goes to the cacher first, and the catalog is saved after it. Saving does
 * nothing here, and loading gives an empty catalog; derived managers override both.
 */
#include "tindrel/core/AssetCacheManager.hpp"

#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/DisabledCacher.hpp"

namespace tindrel::core {

AssetCacheManager::AssetCacheManager(std::shared_ptr<ICacher> cacher)
{
    if (!cacher && Engine::properties())
        cacher = Engine::properties()->assetCacher;
    _cacher = cacher ? std::move(cacher) : std::make_shared<DisabledCacher>();
    // A virtual call here would reach only this class: derived managers load their own catalog.
    useCatalog(AssetCacheManager::loadCatalog());
}

AssetCacheManager::~AssetCacheManager()
{
    _cacher->clear();
}

void AssetCacheManager::useCatalog(std::shared_ptr<CacheCatalog> catalog)
{
    _catalog = std::move(catalog);
    _cacher->setCatalog(_catalog);
}

std::shared_ptr<CacheCatalog> AssetCacheManager::loadCatalog()
{
    return std::make_shared<CacheCatalog>();
}

void AssetCacheManager::saveCatalog(const CacheCatalog&) {}

void AssetCacheManager::updateCacheItems(const std::vector<CacheItem>& items, ICacher::Completion completion,
                                         ICacher::ErrorCallback error, ICacher::ProgressCallback progress)
{
    // The wrapped completion holds a plain pointer to this manager, so it must not run once the
    // manager is gone.
    _cacher->cache(
        items,
        [this, completion = std::move(completion)] {
            if (completion)
                completion();
            if (_catalog)
                saveCatalog(*_catalog);
        },
        std::move(error), std::move(progress));
}

void AssetCacheManager::clearCache()
{
    if (!_catalog)
        return;
    _cacher->uncache(_catalog->getAllItems());
    saveCatalog(*_catalog);
}

std::optional<std::string> AssetCacheManager::getAssetPathByName(const std::string& name) const
{
    // Empty without a catalog; otherwise the catalog's own answer for the name.
    return _catalog ? _catalog->getCachedPath(name) : std::nullopt;
}

} // namespace tindrel::core
