/*
 * Ties the loading of particle configs to the lifetime of a record: construction starts the load,
 * destruction withdraws it, with the record's address as the owner in both calls.
 */
#include "tindrel/data/ParticleData.hpp"

#include "tindrel/core/AssetBundle.hpp"
#include "tindrel/core/AssetManager.hpp"

namespace tindrel::data {

using platform::runtime::Value;

namespace {

bool assetManagerRuns()
{
    return core::AssetManager::hasInstance() && core::AssetManager::instance().isInitialized();
}

} // namespace

ParticleData::ParticleData(std::string key, Value data) : StaticData(std::move(key), std::move(data))
{
    _assetPaths = this->data().isList() ? this->data() : Value::list();
    if (_assetPaths.size() > 0 && assetManagerRuns())
        core::AssetManager::instance().load(this, core::AssetBundle(_assetPaths));
}

ParticleData::~ParticleData()
{
    // Asked afresh, since the manager may have stopped running after the record was built.
    if (assetManagerRuns())
        core::AssetManager::instance().unRegisterLoad(this);
}

} // namespace tindrel::data
