/*
 * Turns a fraction and a direction into a clip rectangle, rebuilt from the sprite's full size
 * after each write through the two setters.
 */
#include "tindrel/ui/widget/ProgressBar.hpp"

#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;

void ProgressBar::setProgress(double value)
{
    _progress = clampProgress(value);
    updateProgressView();
}

void ProgressBar::setProgressDirection(const std::string& value)
{
    _progressDirection = normalizeDirection(value);
    updateProgressView();
}

void ProgressBar::updateProgressView()
{
    // Unclipped first, so that the whole extent is measured.
    setClipRect(std::nullopt);
    const double W = width();
    const double H = height();
    const double p = _progress;
    // The visible part grows from the edge opposite to the direction: with H 200 and a fraction of
    // 0.25, UP clips to y 150 and height 50. A direction that matches none of the three fills from
    // the left.
    if (_progressDirection == DOWN)
        setClipRect(Rectangle{0, 0, W, H * p});
    else if (_progressDirection == UP)
        setClipRect(Rectangle{0, H - H * p, W, H * p});
    else if (_progressDirection == LEFT)
        setClipRect(Rectangle{W - W * p, 0, W * p, H});
    else
        setClipRect(Rectangle{0, 0, W * p, H});
}

void ProgressBar::setupFromLayout(const Value& item)
{
    _progress = LayoutUtil::getNumberValue(item, "initialProgress", 1);
    setProgressDirection(item.has("direction") ? LayoutUtil::getStringValue(item, "direction").value_or("") : "");
    SpriteBase::setupFromLayout(item);
}

} // namespace tindrel::ui::widget
