/*
 * Applies a parent's keyframe to a nested puppet: first its alpha, from the multiplier's top byte,
 * and its matrix, then the inner frame, chosen before the inner parts are synced.
 */
#include "tindrel/animation/puppet/SlavePuppetComponent.hpp"

namespace tindrel::animation::puppet {

void SlavePuppetComponent::applyFrame(const AnimationFrame* frame)
{
    if (!frame || frame->hidden) {
        setVisible(false);
        return;
    }
    setAlpha(static_cast<double>(frame->colorMultiplier >> 24) / 255.0);
    setTransformationMatrix(frame->fullMatrix());
    setVisible(true);
    _layer = frame->layer;
    setFrame(frame->userData);
    syncComponentsWithAnimation();
}

} // namespace tindrel::animation::puppet
