#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/animation/puppet/Animation.hpp"
#include "tindrel/animation/puppet/PuppetByteReader.hpp"
#include "tindrel/data/StaticData.hpp"

namespace tindrel::animation::puppet {

/// The animations of one puppet animation file, in file order, as a static-data record under
/// the key the file names. The set shares its animations with every puppet that plays them.
class AnimationSet : public data::StaticData {
public:
    static inline const std::string BINARY_ANIMATION_FORMAT_V1 = "tndAnimV1";
    static inline const std::string BINARY_ANIMATION_FORMAT_V2 = "tndAnimV2";

    /// An empty set; the store's record classes are made this way.
    AnimationSet(std::string key, platform::runtime::Value data) : StaticData(std::move(key), std::move(data)) {}
    AnimationSet(std::string key, std::vector<std::shared_ptr<Animation>> animations)
        : StaticData(std::move(key), {}), _animations(std::move(animations))
    {
    }
    /// Reads one animation file's layout from the reader's position and leaves it after the
    /// last animation. An unknown version gives the counted number of empty animations.
    static std::shared_ptr<AnimationSet> read(PuppetByteReader& bytes);

    const std::vector<std::shared_ptr<Animation>>& animations() const { return _animations; }

private:
    std::vector<std::shared_ptr<Animation>> _animations;
};

} // namespace tindrel::animation::puppet
