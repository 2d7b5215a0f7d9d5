#pragma once
#include <string>

#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {

/// A record of the preloaded-particles file: a list of asset paths of particle configs, which
/// the asset manager loads as one bundle owned by the record.
class ParticleData : public StaticData {
public:
    ParticleData(std::string key, platform::runtime::Value data);

    /// The paths to load: the data when it is a list (entries as given; the bundle skips those
    /// that are not texts), otherwise an empty list.
    const platform::runtime::Value& assetPaths() const { return _assetPaths; }

private:
    platform::runtime::Value _assetPaths;
};

} // namespace tindrel::data
