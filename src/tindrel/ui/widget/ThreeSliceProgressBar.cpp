/*
 * Turns a progress fraction into the length of a three-slice sprite. Set-up records the full width
 * and height, and updateProgressView works out each new length from those, not from the current
 * size, so repeated updates do not compound. With caps it resizes the pieces, otherwise the slice
 * image; the UP and LEFT directions also move the sprite.
 */
#include "tindrel/ui/widget/ThreeSliceProgressBar.hpp"

#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;

void ThreeSliceProgressBar::setProgress(double value)
{
    _progress = clampProgress(value);
    updateProgressView();
}

void ThreeSliceProgressBar::setProgressDirection(const std::string& value)
{
    _progressDirection = normalizeDirection(value);
    if (hasCaps())
        updateProgressView();
}

void ThreeSliceProgressBar::updateProgressView()
{
    const double p = _progress;
    if (hasCaps()) {
        const bool shown = p > 0;
        _borderLeft->setVisible(shown);
        _borderRight->setVisible(shown);
        if (const auto centre = image())
            centre->setVisible(shown);
        const Point scale = getActualScale();
        const double capsHeight = _borderLeft->height() + _borderRight->height();
        const double capsWidth = _borderLeft->width() + _borderRight->width();
        if (_progressDirection == DOWN || _progressDirection == UP) {
            const double h = _fixedHeight * p * scale.y;
            if (_progressDirection == UP)
                setY(y() + height() - h);
            setHeight(h > capsHeight ? h : 0);
        } else {
            // With a full width of 200, a scale of 1 and caps of 20 each, progress 0.5 gives 100,
            // which exceeds 40 and is used; progress 0.1 gives 20, which cannot hold both caps, so
            // the width becomes 0.
            const double w = _fixedWidth * p * scale.x;
            if (_progressDirection == LEFT)
                setX(x() + width() - w);
            setWidth(w > capsWidth ? w : 0);
        }
        return;
    }
    // With neither caps nor a slice image there is nothing to resize; the value stays stored.
    if (!_scaleThreeImage)
        return;
    if (_progressDirection == DOWN) {
        setHeight(_fixedHeight * p);
    } else if (_progressDirection == UP) {
        // The position must be set while height() is still the old one: y 10, height 100 and a new
        // height of 40 give y 70, so the bottom edge stays at 110.
        setY(y() + height() - _fixedHeight * p);
        setHeight(_fixedHeight * p);
    } else if (_progressDirection == LEFT) {
        setX(x() + width() - _fixedWidth * p);
        setWidth(_fixedWidth * p);
    } else {
        setWidth(_fixedWidth * p);
    }
    // The image is never shorter than its texture along its axis, so an empty bar has to be hidden
    // rather than shrunk to nothing.
    setVisible(p > 0);
}

void ThreeSliceProgressBar::setupFromLayout(const Value& item)
{
    _progress = LayoutUtil::getNumberValue(item, "initialProgress", 1);
    setProgressDirection(item.has("direction") ? LayoutUtil::getStringValue(item, "direction").value_or("") : "");
    ThreeSliceSprite::setupFromLayout(item);
    // Read after the base's set-up, which is what gives the sprite its size.
    _fixedWidth = width();
    _fixedHeight = height();
}

} // namespace tindrel::ui::widget
