/*
 * Keeps animations in a list, with a map from name to list position beside it and one current
 * index that the frame and track queries go through. The setters store an index without checking
 * it, so the lookups test the range before they touch the list.
 */
#include "tindrel/animation/puppet/Puppeteer.hpp"

namespace tindrel::animation::puppet {

void Puppeteer::loadAnimations(const std::vector<std::shared_ptr<Animation>>& animations)
{
    // Adds to what is already loaded. As each addition becomes current, the last one given is
    // current afterwards; an empty list changes nothing.
    for (const auto& animation : animations)
        addAnimation(animation);
}

void Puppeteer::addAnimation(std::shared_ptr<Animation> animation)
{
    // The size before the append is the new entry's position, so a third animation gets 2. The
    // name has to be read before the pointer is moved into the list.
    _currentIndex = static_cast<int>(_animations.size());
    _indices[animation->name] = _currentIndex;
    _animations.push_back(std::move(animation));
}

const Animation* Puppeteer::currentAnimation() const
{
    if (_currentIndex < 0 || static_cast<std::size_t>(_currentIndex) >= _animations.size())
        return nullptr;
    return _animations[static_cast<std::size_t>(_currentIndex)].get();
}

const std::unordered_map<std::string, int>* Puppeteer::getComponentNameIndicesForCurrentAnimation() const
{
    const Animation* animation = currentAnimation();
    return animation ? &animation->componentNameIndices : nullptr;
}

void Puppeteer::syncComponentsWithFrame(const std::vector<IComponent*>& components, int frame)
{
    const Animation* animation = currentAnimation();
    for (IComponent* component : components) {
        const int index = component->index();
        // Null is passed on rather than skipped, so that a part with no keyframe can hide instead
        // of keeping its last pose.
        component->applyFrame(animation && index != Animation::COMPONENT_INDEX_NONE
                                  ? animation->getFrameForComponentIndex(frame, index)
                                  : nullptr);
    }
}

int Puppeteer::getCurrentAnimationFrameCount() const
{
    const Animation* animation = currentAnimation();
    return animation ? animation->frameCount : 0;
}

int Puppeteer::getAnimationIndex(const std::string& name) const
{
    const auto it = _indices.find(name);
    return it == _indices.end() ? 0 : it->second;
}

std::optional<std::string> Puppeteer::getAnimationName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _animations.size())
        return std::nullopt;
    return _animations[static_cast<std::size_t>(index)]->name;
}

} // namespace tindrel::animation::puppet
