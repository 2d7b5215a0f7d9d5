/*
 * Shows a keyframe on a solid square by setting its opacity, transform, visibility and layer; its
 * colour stays as the constructor or setColor left it.
 */
#include "tindrel/animation/puppet/PixelComponent.hpp"

#include "tindrel/animation/puppet/SpriteComponent.hpp"

namespace tindrel::animation::puppet {

PixelComponent::PixelComponent(double scale, std::uint32_t color, bool premultipliedAlpha)
    : Quad(1 / scale, 1 / scale, color & 0xFFFFFF), _originX(0.5 / scale), _originY(0.5 / scale),
      _premultipliedAlpha(premultipliedAlpha)
{
}

void PixelComponent::applyFrame(const AnimationFrame* frame)
{
    if (!frame || frame->hidden) {
        setVisible(false);
        return;
    }
    // The multiplier's top byte is the opacity: 0x80 there gives 128 / 255, about 0.5.
    setAlpha(static_cast<double>(frame->colorMultiplier >> 24) / 255.0);
    setTransformationMatrix(matrixAboutOrigin(frame->fullMatrix(), _originX, _originY));
    setVisible(true);
    _layer = frame->layer;
}

} // namespace tindrel::animation::puppet
