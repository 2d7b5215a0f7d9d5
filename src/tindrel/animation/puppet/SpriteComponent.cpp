/*
 * Poses an image by keyframes, shifting each keyframe's matrix so that the image turns and scales
 * about its origin instead of its corner.
 */
#include "tindrel/animation/puppet/SpriteComponent.hpp"

namespace tindrel::animation::puppet {

platform::display::Matrix matrixAboutOrigin(platform::display::Matrix matrix, double originX, double originY)
{
    // With a = d = 2, b = c = 0, origin (10, 5) and translation (100, 50), this gives (80, 40);
    // the origin, scaled to (20, 10), then lands on (100, 50).
    matrix.tx -= originX * matrix.a + originY * matrix.c;
    matrix.ty -= originX * matrix.b + originY * matrix.d;
    return matrix;
}

SpriteComponent::SpriteComponent(std::shared_ptr<platform::display::Texture> texture, platform::display::Point offset,
                                 std::optional<std::string> tag)
    : Image(std::move(texture)), _tag(std::move(tag))
{
    _originX = offset.x * Image::width();
    _originY = offset.y * Image::height();
}

void SpriteComponent::applyFrame(const AnimationFrame* frame)
{
    if (!frame || frame->hidden) {
        setVisible(false);
        return;
    }
    setColorMultiplier(frame->colorMultiplier);
    Image::setColorOffset(frame->colorOffset);
    setTransformationMatrix(matrixAboutOrigin(frame->fullMatrix(), _originX, _originY));
    setVisible(true);
    _layer = frame->layer;
}

} // namespace tindrel::animation::puppet
