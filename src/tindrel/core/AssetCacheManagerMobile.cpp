/*
 * Keeps the cache catalog in a file: the constructor reads it and shares it with the cacher, and
 * each save writes it whole. Reading starts from an empty catalog, so a missing or empty file
 * simply gives no entries. Entries pointing outside the storage folder are dropped before the
 * catalog is handed on.
 */
#include "tindrel/core/AssetCacheManagerMobile.hpp"

#include <fstream>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/CachePaths.hpp"

namespace tindrel::core {

namespace fs = std::filesystem;

AssetCacheManagerMobile::AssetCacheManagerMobile(fs::path storageFolder, std::shared_ptr<ICacher> cacher)
    : AssetCacheManager(std::move(cacher)), _storageFolder(std::move(storageFolder))
{
    // Replaces the empty catalog the base constructor installed; _storageFolder has to be set by
    // now, since the file's path is built from it.
    useCatalog(loadCatalog());
}

std::shared_ptr<CacheCatalog> AssetCacheManagerMobile::loadCatalog()
{
    auto catalog = std::make_shared<CacheCatalog>();
    const fs::path file = catalogFile();
    std::error_code ec;
    if (!fs::exists(file, ec))
        return catalog;
    try {
        using platform::runtime::SizeLimit;
        const std::string text = platform::runtime::LocalFile::read(file, SizeLimit::CACHE_CATALOG);
        if (!text.empty())
            catalog->deserialize(platform::runtime::Value::parse(text, SizeLimit::CACHE_CATALOG));
    } catch (const platform::runtime::Error&) {
        fs::remove(file, ec);
        // Whatever was read before the failure goes through the same filter.
        dropOutsideEntries(*catalog);
        if (Engine::properties() && Engine::properties()->extendedErrorsEnabled)
            throw;
        return catalog;
    }
    dropOutsideEntries(*catalog);
    return catalog;
}

void AssetCacheManagerMobile::dropOutsideEntries(CacheCatalog& catalog) const
{
    for (const CacheItem& item : catalog.getAllItems()) {
        if (!item.cachedPath)
            continue;
        const auto local = CachePaths::localFileOf(*item.cachedPath);
        // Entries whose path yields no local file stay.
        if (local && !CachePaths::isInside(_storageFolder, *local))
            catalog.removeCacheItem(item);
    }
}

void AssetCacheManagerMobile::saveCatalog(const CacheCatalog& catalog)
{
    fs::create_directories(_storageFolder);
    const fs::path file = catalogFile();
    fs::path part = file;
    part += ".part";
    {
        // Renamed over the catalog only after a checked close, so a failed write leaves the
        // previous file in place.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::string text = catalog.serialize().dump();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out)
            throw platform::runtime::Error("The cache catalog could not be written");
    }
    fs::rename(part, file);
}

} // namespace tindrel::core
