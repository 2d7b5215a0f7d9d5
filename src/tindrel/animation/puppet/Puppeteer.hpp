#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tindrel/animation/puppet/Animation.hpp"
#include "tindrel/animation/puppet/IComponent.hpp"

namespace tindrel::animation::puppet {

/// Drives parts from a list of animations: selects the current one and hands each part its
/// keyframe for a frame. It shares the animations with the store.
class IPuppeteer {
public:
    virtual ~IPuppeteer() = default;

    virtual void loadAnimations(const std::vector<std::shared_ptr<Animation>>& animations) = 0;
    /// The current animation's component key to track index, or none.
    virtual const std::unordered_map<std::string, int>* getComponentNameIndicesForCurrentAnimation() const = 0;
    /// Each part, in list order, takes the current animation's keyframe for the frame at its
    /// index (none for index -1).
    virtual void syncComponentsWithFrame(const std::vector<IComponent*>& components, int frame) = 0;
    virtual void setCurrentAnimationByIndex(int index) = 0;
    virtual void setCurrentAnimationByName(const std::string& name) = 0;
    virtual int getCurrentAnimationIndex() const = 0;
    virtual std::optional<std::string> getCurrentAnimationName() const = 0;
    virtual int getCurrentAnimationFrameCount() const = 0;
    /// 0 (the first animation) for a name that no animation has.
    virtual int getAnimationIndex(const std::string& name) const = 0;
    virtual std::optional<std::string> getAnimationName(int index) const = 0;
};

class Puppeteer : public IPuppeteer {
public:
    void loadAnimations(const std::vector<std::shared_ptr<Animation>>& animations) override;
    /// Appends the animation, makes it current and gives it its name (a later one takes it).
    void addAnimation(std::shared_ptr<Animation> animation);

    const std::unordered_map<std::string, int>* getComponentNameIndicesForCurrentAnimation() const override;
    void syncComponentsWithFrame(const std::vector<IComponent*>& components, int frame) override;
    void setCurrentAnimationByIndex(int index) override { _currentIndex = index; }
    void setCurrentAnimationByName(const std::string& name) override { _currentIndex = getAnimationIndex(name); }
    int getCurrentAnimationIndex() const override { return _currentIndex; }
    std::optional<std::string> getCurrentAnimationName() const override { return getAnimationName(_currentIndex); }
    int getCurrentAnimationFrameCount() const override;
    int getAnimationIndex(const std::string& name) const override;
    std::optional<std::string> getAnimationName(int index) const override;

    /// The current animation, or null when the index is outside the list.
    const Animation* currentAnimation() const;
    const std::vector<std::shared_ptr<Animation>>& animations() const { return _animations; }

private:
    std::vector<std::shared_ptr<Animation>> _animations;
    std::unordered_map<std::string, int> _indices;
    int _currentIndex = 0;
};

} // namespace tindrel::animation::puppet
