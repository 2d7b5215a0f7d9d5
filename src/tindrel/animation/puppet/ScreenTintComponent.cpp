/*
 * Covers the screen with one quad by mapping the screen's corners into the part's own space, which
 * cancels the transforms above it. A visible keyframe places the quad, then stores its two colours
 * and sums them into the quad's colour and alpha; the colour setters redo only the sum. The screen
 * size is read once, at construction.
 */
#include "tindrel/animation/puppet/ScreenTintComponent.hpp"

#include <algorithm>

#include "tindrel/ui/IScreenSpace.hpp"

namespace tindrel::animation::puppet {

ScreenTintComponent::ScreenTintComponent()
{
    const platform::display::Rectangle screen = ui::IScreenSpace::boundsFor(*this);
    _screenWidth = screen.width;
    _screenHeight = screen.height;
    // The floor of 1 gives the quad an area even on an empty screen. placeTint divides by the same
    // floored sizes, so the two must stay alike.
    _tint = std::make_shared<platform::display::Quad>(std::max(_screenWidth, 1.0), std::max(_screenHeight, 1.0),
                                                       0xFFFFFF);
    addChild(_tint);
    recolor();
}

void ScreenTintComponent::applyFrame(const AnimationFrame* frame)
{
    if (!frame || frame->hidden) {
        setVisible(false);
        return;
    }
    _layer = frame->layer;
    placeTint();
    _offset = frame->colorOffset;
    _multiplier = frame->colorMultiplier;
    recolor();
    setVisible(true);
}

void ScreenTintComponent::setColor(std::uint32_t color)
{
    _multiplier = color;
    recolor();
}

void ScreenTintComponent::setColorOffset(std::uint32_t offset)
{
    _offset = offset;
    recolor();
}

void ScreenTintComponent::placeTint()
{
    // From the root's space (the topmost ancestor's) into this part's.
    const platform::display::Matrix fromRoot = getTransformationMatrix(base()).inverted();
    const platform::display::Point topLeft = fromRoot.transformPoint(0, 0);
    const platform::display::Point bottomRight = fromRoot.transformPoint(_screenWidth, _screenHeight);
    _tint->setX(topLeft.x);
    _tint->setY(topLeft.y);
    // The scale is relative to the size the quad was made with. Under a parent scaled by 2, a
    // screen 800 wide spans 400 units here, giving 0.5; a mirrored parent gives a negative span
    // and scale.
    _tint->setScaleX((bottomRight.x - topLeft.x) / std::max(_screenWidth, 1.0));
    _tint->setScaleY((bottomRight.y - topLeft.y) / std::max(_screenHeight, 1.0));
}

void ScreenTintComponent::recolor()
{
    std::uint32_t argb = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Channels are summed apart and capped, so none carries into the next: 200 + 100 is stored
        // as 255.
        const std::uint32_t sum = ((_multiplier >> shift) & 0xFF) + ((_offset >> shift) & 0xFF);
        argb |= std::min<std::uint32_t>(sum, 255) << shift;
    }
    const std::uint32_t alpha = argb >> 24;
    _tint->setColor(argb & 0xFFFFFF);
    _tint->setAlpha(static_cast<double>(alpha) / 255.0);
    _tint->setVisible(alpha != 0);
}

} // namespace tindrel::animation::puppet
