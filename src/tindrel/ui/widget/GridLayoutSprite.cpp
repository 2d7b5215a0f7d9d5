/*
 * Places children by two running counters, the current row and the items in it, which invalidate
 * advances and only clear resets. With "horizontal" items run along x and rows along y; any other
 * orientation swaps the axes.
 */
#include "tindrel/ui/widget/GridLayoutSprite.hpp"

#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;

void GridLayoutSprite::invalidate()
{
    std::int32_t perRow = _maxItemsPerRow;
    const std::string count = std::to_string(numChildren());
    if (_maxItemsPerRowOverrides.isMap() && _maxItemsPerRowOverrides.has(count))
        perRow = LayoutUtil::getIntValue(_maxItemsPerRowOverrides, count, perRow);
    const bool horizontal = _orientation == "horizontal";
    for (int i = 0; i < numChildren(); ++i) {
        const auto child = getChildAt(i);
        if (horizontal) {
            child->setX(_currentRowCount * _rowWidth);
            child->setY(_currentRow * _rowHeight);
        } else {
            child->setX(_currentRow * _rowWidth);
            child->setY(_currentRowCount * _rowHeight);
        }
        ++_currentRowCount;
        // The last row takes all that is left, and a _maxItemsPerRow of 0 prevents wrapping even
        // with an override. With 2 rows, 3 per row and a pitch of 100, seven horizontal children
        // stand at x 0 to 200 in the first row and 0 to 300 in the second; another pass would
        // start at x 400.
        if (_maxItemsPerRow != 0 && _currentRowCount >= perRow && _rows != 0 && _currentRow < _rows - 1) {
            ++_currentRow;
            _currentRowCount = 0;
        }
    }
}

void GridLayoutSprite::clear()
{
    removeChildren(0, -1, true);
    _currentRow = 0;
    _currentRowCount = 0;
}

void GridLayoutSprite::setupFromLayout(const Value& item)
{
    _orientation = LayoutUtil::getStringValue(item, "orientation", "horizontal").value_or("horizontal");
    _rows = LayoutUtil::getIntValue(item, "rows", 1);
    _maxItemsPerRow = LayoutUtil::getIntValue(item, "maxItemsPerRow", 0);
    _rowWidth = LayoutUtil::getNumberValue(item, "rowWidth", 100);
    _rowHeight = LayoutUtil::getNumberValue(item, "rowHeight", 100);
    // Without the key, a table from an earlier setup stays.
    if (const Value* overrides = item.find("maxItemsPerRowOverrides"))
        _maxItemsPerRowOverrides = *overrides;
    SpriteBase::setupFromLayout(item);
}

} // namespace tindrel::ui::widget
