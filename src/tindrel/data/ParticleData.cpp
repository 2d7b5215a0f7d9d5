#include "tindrel/data/ParticleData.hpp"

namespace tindrel::data {

using platform::runtime::Value;

ParticleData::ParticleData(std::string key, Value data) : StaticData(std::move(key), std::move(data))
{
    _assetPaths = this->data().isList() ? this->data() : Value::list();
}

} // namespace tindrel::data
