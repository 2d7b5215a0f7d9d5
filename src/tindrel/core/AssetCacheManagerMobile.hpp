#pragma once
#include <filesystem>

#include "tindrel/core/AssetCacheManager.hpp"

namespace tindrel::core {

/// The cache manager that keeps its catalog across runs in "cachecat.dat" of the storage folder.
/// Entries whose cached path is a local file outside the storage folder are dropped on reading.
class AssetCacheManagerMobile : public AssetCacheManager {
public:
    static inline const std::string CATALOG_FILENAME = "cachecat.dat";

    /// Reads the catalog file; one that cannot be read or parsed is deleted (and the failure
    /// raised again when the engine setting extendedErrorsEnabled is on).
    explicit AssetCacheManagerMobile(std::filesystem::path storageFolder, std::shared_ptr<ICacher> cacher = nullptr);

    std::filesystem::path catalogFile() const { return _storageFolder / CATALOG_FILENAME; }

protected:
    std::shared_ptr<CacheCatalog> loadCatalog() override;
    /// Writes the whole catalog, replacing the file in one step.
    void saveCatalog(const CacheCatalog& catalog) override;

private:
    void dropOutsideEntries(CacheCatalog& catalog) const;

    std::filesystem::path _storageFolder;
};

} // namespace tindrel::core
