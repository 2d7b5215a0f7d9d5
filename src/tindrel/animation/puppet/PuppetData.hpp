#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/data/StaticData.hpp"

namespace tindrel::data {
class StaticDataManager;
}

namespace tindrel::animation::puppet {

/// What a puppet shows: one animation set and one component map, either of which may be
/// absent, as a static-data record. It shares both with the store.
class PuppetData : public data::StaticData {
public:
    PuppetData(std::string key, platform::runtime::Value data) : StaticData(std::move(key), std::move(data)) {}

    /// Reads a whole puppet file from the reader's position to its end. Each set and map is
    /// entered in the store as soon as it is read; a later one of a kind replaces the earlier as
    /// the puppet's. The puppet's key is `key`, else the key of the first item read. An item of
    /// an unknown version throws PuppetFileError naming the version.
    static std::shared_ptr<PuppetData> read(PuppetByteReader& bytes, data::StaticDataManager& store,
                                            std::optional<std::string> key = std::nullopt);
    /// A puppet data of a set and a map already read; nothing is entered in the store.
    static std::shared_ptr<PuppetData> fromData(std::string key, std::shared_ptr<AnimationSet> animationSet,
                                                std::shared_ptr<AnimationComponentMap> componentMap);

    const std::shared_ptr<AnimationSet>& animationSet() const { return _animationSet; }
    const std::shared_ptr<AnimationComponentMap>& componentMap() const { return _componentMap; }
    /// The set's animations, or none without a set.
    const std::vector<std::shared_ptr<Animation>>& animations() const;

private:
    std::shared_ptr<AnimationSet> _animationSet;
    std::shared_ptr<AnimationComponentMap> _componentMap;
};

} // namespace tindrel::animation::puppet
