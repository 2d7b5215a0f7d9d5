/*
 * Fills an area with copies of one named layout, set out in rows and columns that may overlap.
 * init builds a probe copy to learn the size, and only then can updateGrid work; until that point
 * the setters merely store their values. updateGrid turns repeat counts into a fill size or a fill
 * size into counts, then adds or removes copies at the ends and clips the result. _layouts holds
 * the copies by row, matching the children on the sprite.
 */
#include "tindrel/ui/widget/TiledLayoutSprite.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::display::DisplayObject;
using platform::runtime::Error;

// Starts with one empty row, which updateGrid fills or removes like any other.
TiledLayoutSprite::TiledLayoutSprite() : _layouts(1)
{
}

void TiledLayoutSprite::setRepeatX(std::int32_t value)
{
    _repeatX = value;
    // A fill of 0 tells updateGrid to work the width out from the repeat count; an old fill width
    // would otherwise override the new count.
    _fillWidth = 0;
    updateGrid();
}

void TiledLayoutSprite::setRepeatY(std::int32_t value)
{
    _repeatY = value;
    _fillHeight = 0;
    updateGrid();
}

void TiledLayoutSprite::setFillWidth(std::int32_t value)
{
    if (value == _fillWidth)
        return;
    // A non-zero width replaces the repeat count in updateGrid, while 0 has the width worked out
    // from the current count.
    _fillWidth = value;
    updateGrid();
}

void TiledLayoutSprite::setFillHeight(std::int32_t value)
{
    if (value == _fillHeight)
        return;
    _fillHeight = value;
    updateGrid();
}

void TiledLayoutSprite::setupFromLayout(const Value& item)
{
    _tiledLayout = LayoutUtil::getStringValue(item, "tiledLayout").value_or("");
    _fillWidth = LayoutUtil::getIntValue(item, "fillWidth", 0);
    _fillHeight = LayoutUtil::getIntValue(item, "fillHeight", 0);
    _repeatX = LayoutUtil::getIntValue(item, "repeatX", 1);
    _repeatY = LayoutUtil::getIntValue(item, "repeatY", 1);
    _overlapX = LayoutUtil::getIntValue(item, "overlapX", 0);
    _overlapY = LayoutUtil::getIntValue(item, "overlapY", 0);
    // Comes last because the base's set-up ends in init, which needs the layout name, overlaps and
    // counts read above.
    SpriteBase::setupFromLayout(item);
}

void TiledLayoutSprite::init()
{
    // One copy, built only to be measured.
    const auto probe = core::LayoutManager::instance().createLayout(_tiledLayout);
    if (!probe)
        throw Error("TiledLayoutSprite :: Layout [" + _tiledLayout + "] builds nothing");
    // Sizes are cut to whole numbers, and all positions and steps are worked out from these.
    _layoutWidth = static_cast<std::int32_t>(probe->width());
    _layoutHeight = static_cast<std::int32_t>(probe->height());
    probe->dispose();
    // Each column advances by the copy's size less the overlap; without a positive step the
    // grid would divide by zero or never end.
    if (_overlapX >= _layoutWidth || _overlapY >= _layoutHeight)
        throw Error("TiledLayoutSprite :: Overlap [" + std::to_string(_overlapX) + ", " + std::to_string(_overlapY) +
                    "] must be smaller than a copy of layout [" + _tiledLayout + "] (" + std::to_string(_layoutWidth) +
                    " x " + std::to_string(_layoutHeight) + ")");
    // Must be set before the call below, which returns at once while it is false.
    _measured = true;
    updateGrid();
    SpriteBase::init();
}

std::shared_ptr<DisplayObject> TiledLayoutSprite::makeCopy(std::int32_t column, std::int32_t row)
{
    auto copy = core::LayoutManager::instance().createLayout(_tiledLayout);
    if (!copy)
        throw Error("TiledLayoutSprite :: Layout [" + _tiledLayout + "] builds nothing");
    // With copies 50 wide and an overlap of 10, column 2 starts at 100 - 20 = 80.
    copy->setX(column * _layoutWidth - column * _overlapX);
    copy->setY(row * _layoutHeight - row * _overlapY);
    addChild(copy);
    return copy;
}

void TiledLayoutSprite::updateGrid()
{
    if (!_measured)
        return;
    const std::int32_t stepX = _layoutWidth - _overlapX;
    const std::int32_t stepY = _layoutHeight - _overlapY;
    // Three copies 50 wide that overlap by 10 cover 150 - 20 = 130.
    if (_fillWidth == 0)
        _fillWidth = _repeatX * _layoutWidth - (_repeatX - 1) * _overlapX;
    if (_fillHeight == 0)
        _fillHeight = _repeatY * _layoutHeight - (_repeatY - 1) * _overlapY;
    // Rounds up so that the area is covered: a fill of 100 with a step of 40 needs 3 columns. The
    // stored count is replaced, so repeatX then holds the derived number.
    _repeatX = static_cast<std::int32_t>(std::ceil(static_cast<double>(_fillWidth) / stepX));
    _repeatY = static_cast<std::int32_t>(std::ceil(static_cast<double>(_fillHeight) / stepY));
    // A negative count is held at 0, since casting it to an unsigned size would give a huge grid.
    const auto columns = static_cast<std::size_t>(std::max(0, _repeatX));
    const auto rows = static_cast<std::size_t>(std::max(0, _repeatY));

    // Surplus rows go from the bottom, and each copy leaves its parent before its pointer is
    // dropped.
    while (_layouts.size() > rows) {
        for (const auto& copy : _layouts.back())
            copy->removeFromParent(true);
        _layouts.pop_back();
    }
    // New rows are built with the full number of columns, so the loop after this one changes only
    // rows that were there before.
    while (_layouts.size() < rows) {
        const auto r = static_cast<std::int32_t>(_layouts.size());
        auto& row = _layouts.emplace_back();
        for (std::size_t c = 0; c < columns; ++c)
            row.push_back(makeCopy(static_cast<std::int32_t>(c), r));
    }
    for (std::size_t r = 0; r < rows; ++r) {
        auto& row = _layouts[r];
        // Columns are cut or added at the right end, so the remaining copies keep their positions.
        while (row.size() > columns) {
            row.back()->removeFromParent(true);
            row.pop_back();
        }
        while (row.size() < columns)
            row.push_back(makeCopy(static_cast<std::int32_t>(row.size()), static_cast<std::int32_t>(r)));
    }
    // Cuts off what the rounding up added: 3 columns with a step of 40 for a fill of 100 show only
    // 20 of the last step.
    setClipRect(platform::display::Rectangle{0, 0, static_cast<double>(_fillWidth), static_cast<double>(_fillHeight)});
}

void TiledLayoutSprite::dispose()
{
    // Back to the constructor's single empty row. With _measured false, later setter calls only
    // store their values until init measures again.
    _layouts.assign(1, {});
    _measured = false;
    SpriteBase::dispose();
}

} // namespace tindrel::ui::widget
