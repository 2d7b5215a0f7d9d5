/*
 * Applies a keyframe to an empty part; opacity is the colour multiplier's top byte over 255, so
 * 0x80 gives about 0.5.
 */
#include "tindrel/animation/puppet/ContainerComponent.hpp"

namespace tindrel::animation::puppet {

void ContainerComponent::applyFrame(const AnimationFrame* frame)
{
    if (!frame || frame->hidden) {
        setVisible(false);
        return;
    }
    setAlpha(static_cast<double>(frame->colorMultiplier >> 24) / 255.0);
    setTransformationMatrix(frame->fullMatrix());
    setVisible(true);
    _layer = frame->layer;
}

} // namespace tindrel::animation::puppet
