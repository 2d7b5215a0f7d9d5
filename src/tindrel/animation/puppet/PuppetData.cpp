/*
 * Reads a run of items to the end of the bytes, telling animation sets from component maps by
 * their version text, and bundles them into one puppet data. Each item also goes to the store as
 * it is read. If a kind occurs more than once, the puppet keeps the last.
 */
#include "tindrel/animation/puppet/PuppetData.hpp"

#include "tindrel/data/StaticDataManager.hpp"

namespace tindrel::animation::puppet {

std::shared_ptr<PuppetData> PuppetData::read(PuppetByteReader& bytes, data::StaticDataManager& store,
                                             std::optional<std::string> key)
{
    std::shared_ptr<AnimationSet> animationSet;
    std::shared_ptr<AnimationComponentMap> componentMap;
    while (bytes.bytesAvailable() > 0) {
        // The version lies behind one byte, so it is peeked and the position put back: the item's
        // own read starts from the beginning.
        const std::size_t itemStart = bytes.position();
        bytes.readUnsignedByte();
        const std::string version = bytes.readText();
        bytes.setPosition(itemStart);
        if (version == AnimationSet::BINARY_ANIMATION_FORMAT_V1 || version == AnimationSet::BINARY_ANIMATION_FORMAT_V2) {
            animationSet = AnimationSet::read(bytes);
            // One more byte follows a set; it is read and dropped so that the next item starts at
            // the right place.
            bytes.readBoolean();
            store.addParsedStaticData(data::StaticDataClass::of<AnimationSet>(), animationSet);
            // A key passed in wins; otherwise the first item read supplies it.
            if (!key)
                key = animationSet->key();
        } else if (version == AnimationComponentMap::BINARY_COMPONENT_MAP_FORMAT_V1) {
            componentMap = AnimationComponentMap::read(bytes);
            store.addParsedStaticData(data::StaticDataClass::of<AnimationComponentMap>(), componentMap);
            if (!key)
                key = componentMap->key();
        } else {
            // An item of another version would be met again and again, since nothing of it is read.
            bytes.fail("unknown item version \"" + version + "\"", itemStart);
        }
    }
    return fromData(key.value_or(""), std::move(animationSet), std::move(componentMap));
}

std::shared_ptr<PuppetData> PuppetData::fromData(std::string key, std::shared_ptr<AnimationSet> animationSet,
                                                 std::shared_ptr<AnimationComponentMap> componentMap)
{
    auto puppet = std::make_shared<PuppetData>(std::move(key), platform::runtime::Value());
    puppet->_animationSet = std::move(animationSet);
    puppet->_componentMap = std::move(componentMap);
    return puppet;
}

const std::vector<std::shared_ptr<Animation>>& PuppetData::animations() const
{
    // Static because a reference is returned and must outlive the call.
    static const std::vector<std::shared_ptr<Animation>> none;
    return _animationSet ? _animationSet->animations() : none;
}

} // namespace tindrel::animation::puppet
