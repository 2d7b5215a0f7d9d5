#pragma once
#include <string>

#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {

/// A record of the preloaded-particles file: a list of asset paths of particle configs, which
/// the asset manager loads as one bundle owned by the record, so that particle emitters find
/// the configs once they are there. Nothing waits for that load and it has no callbacks; the
/// record's destruction drops it if it is still running.
class ParticleData : public StaticData {
public:
    /// Starts the load of the paths when the asset manager runs; without one (a command-line
    /// tool reading the data) the record only keeps them.
    ParticleData(std::string key, platform::runtime::Value data);
    ~ParticleData() override;
    ParticleData(const ParticleData&) = delete;
    ParticleData& operator=(const ParticleData&) = delete;

    /// The paths to load: the data when it is a list (entries as given; the bundle skips those
    /// that are not texts), otherwise an empty list.
    const platform::runtime::Value& assetPaths() const { return _assetPaths; }

private:
    platform::runtime::Value _assetPaths;
};

} // namespace tindrel::data
