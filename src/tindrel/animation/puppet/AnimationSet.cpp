/*
 * Reads an animation file in its fixed order: a byte that is dropped, the version, the key, then
 * the records that version describes.
 */
#include "tindrel/animation/puppet/AnimationSet.hpp"

namespace tindrel::animation::puppet {

std::shared_ptr<AnimationSet> AnimationSet::read(PuppetByteReader& bytes)
{
    bytes.readUnsignedByte();
    const std::string version = bytes.readText();
    std::string key = bytes.readText();
    auto animations = Animation::loadAnimationsFromBytes(version, bytes);
    return std::make_shared<AnimationSet>(std::move(key), std::move(animations));
}

} // namespace tindrel::animation::puppet
