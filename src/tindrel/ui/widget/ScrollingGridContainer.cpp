/*
 * Places the children of a scrolling panel in a grid, filling each row from left to right in child
 * order. The whole layout happens in invalidate, which init and both setters run: it takes the
 * column count from the view width, finds each item's cell from its index, then sizes the touch
 * catcher and the panel to the grid. Last it caches the panel's bounds and updates the scroll
 * control, so scrolling works from the new size. Row heights are measured anew on each pass and
 * are not stored.
 */
#include "tindrel/ui/widget/ScrollingGridContainer.hpp"

#include <algorithm>
#include <cmath>

#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::display::DisplayObject;

void ScrollingGridContainer::setColumnWidth(double value)
{
    _columnWidth = value;
    invalidate();
}

void ScrollingGridContainer::setRowHeight(double value)
{
    _rowHeight = value;
    invalidate();
}

void ScrollingGridContainer::getRequiredProps(std::vector<std::string>& requiredProps)
{
    ScrollingContainer::getRequiredProps(requiredProps);
    requiredProps.push_back("columnWidth");
}

void ScrollingGridContainer::setupFromLayout(const Value& item)
{
    // The grid's own values are read before the container's set-up, so a grid pass run from there
    // would already use them.
    _columnWidth = LayoutUtil::getNumberValue(item, "columnWidth", 100);
    _rowHeight = LayoutUtil::getNumberValue(item, "rowHeight", std::numeric_limits<double>::quiet_NaN());
    _rowSpacing = LayoutUtil::getNumberValue(item, "rowSpacing", 0);
    _contentHAlignment = LayoutUtil::getStringValue(item, "contentHAlign", "center").value_or("center");
    ScrollingContainer::setupFromLayout(item);
    // Written after the container's set-up so that whatever it leaves in the flag is overridden.
    _scrollX = false;
}

void ScrollingGridContainer::init()
{
    ScrollingContainer::init();
    invalidate();
}

int ScrollingGridContainer::columnCount() const
{
    // A view narrower than one column still has one, so that no row is empty and nothing
    // divides by zero.
    const double count = _columnWidth > 0 ? std::trunc(width() / _columnWidth) : 1;
    // A view 350 wide with columns of 100 gives 3, one 80 wide gives 0 and so 1. The upper limit
    // keeps the conversion to int in range.
    return std::max(1, static_cast<int>(std::min(count, 1e9)));
}

double ScrollingGridContainer::rowHeightOf(int row, const std::vector<DisplayObject*>& items, int columns) const
{
    if (!std::isnan(_rowHeight))
        return std::trunc(_rowHeight);
    // The last row may be short, so the loop also stops at the end of the items. With 3 columns,
    // row 2 looks at items 6 to 8.
    double tallest = 0;
    const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
    for (std::size_t k = first; k < first + static_cast<std::size_t>(columns) && k < items.size(); ++k)
        tallest = std::max(tallest, items[k]->height());
    return std::trunc(tallest);
}

// Height from the top of the grid to the bottom of the given row, with the spacing between rows
// but none after the last. Fixed rows of 50 with spacing 10 give 110 for row 1. Row -1 gives 0,
// which puts the first row at the top.
double ScrollingGridContainer::heightUpTo(int row, const std::vector<DisplayObject*>& items, int columns) const
{
    if (row < 0)
        return 0;
    if (!std::isnan(_rowHeight))
        return std::trunc(_rowHeight * (row + 1) + _rowSpacing * row);
    double sum = 0;
    for (int r = 0; r <= row; ++r)
        sum += rowHeightOf(r, items, columns);
    return std::trunc(sum + _rowSpacing * row);
}

void ScrollingGridContainer::invalidate()
{
    // Before the panel and its catcher exist there is nothing to lay out, so the setters then only
    // store their value.
    if (!_panel || !_panelArea)
        return;
    const int columns = columnCount();
    std::vector<DisplayObject*> items;
    for (int i = 0; i < _panel->numChildren(); ++i) {
        auto* child = _panel->getChildAt(i).get();
        // The catcher is a child of the panel too and must not take up a cell.
        if (child != _panelArea.get())
            items.push_back(child);
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        DisplayObject& item = *items[k];
        const int c = static_cast<int>(k % static_cast<std::size_t>(columns));
        const int r = static_cast<int>(k / static_cast<std::size_t>(columns));
        const double cellX = c * _columnWidth;
        // heightUpTo leaves out the gap below the previous row, so it is added here. With 3
        // columns, fixed rows of 50 and spacing 10, item 7 falls in column 1 of row 2, at y 110 +
        // 10 = 120.
        const double cellY = heightUpTo(r - 1, items, columns) + (r > 0 ? _rowSpacing : 0);
        const double rowHeight = rowHeightOf(r, items, columns);
        double offsetX = 0;
        double offsetY = 0;
        // Only a SpriteBase carries alignments; other children stay at the top left of their cell.
        if (const auto* sprite = dynamic_cast<const SpriteBase*>(&item)) {
            if (sprite->hAlignment() == LayoutUtil::ALIGN_RIGHT)
                offsetX = _columnWidth - item.width();
            else if (sprite->hAlignment() == LayoutUtil::ALIGN_CENTER)
                offsetX = _columnWidth / 2 - item.width() / 2;
            if (sprite->vAlignment() == LayoutUtil::ALIGN_BOTTOM)
                offsetY = rowHeight - item.height();
            else if (sprite->vAlignment() == LayoutUtil::ALIGN_CENTER)
                offsetY = rowHeight / 2 - item.height() / 2;
        }
        item.setX(cellX + offsetX);
        item.setY(cellY + offsetY);
    }
    // Rounds up: 7 items in 3 columns give 6 / 3 + 1 = 3 rows.
    const int rows = items.empty() ? 0 : static_cast<int>((items.size() - 1) / static_cast<std::size_t>(columns)) + 1;
    const double catcherWidth = _columnWidth * columns;
    const double catcherHeight = items.empty() ? 0 : heightUpTo(rows - 1, items, columns);
    _panelArea->setScaleX(1);
    _panelArea->setScaleY(1);
    _panelArea->setWidth(catcherWidth);
    _panelArea->setHeight(catcherHeight);
    if (_panel->width() != 0)
        _panel->setWidth(catcherWidth);
    if (_panel->height() != 0)
        _panel->setHeight(catcherHeight);
    // The widths were just made equal, so every alignment gives 0 here, as the layout has it.
    if (_contentHAlignment == LayoutUtil::ALIGN_LEFT)
        _panel->setX(0);
    else if (_contentHAlignment == LayoutUtil::ALIGN_RIGHT)
        _panel->setX(catcherWidth - _panel->width());
    else
        _panel->setX(catcherWidth / 2 - _panel->width() / 2);
    // Measured in the panel's own space, so its scroll position does not enter, and only after
    // items and catcher have their final sizes.
    _panelBounds = _panel->getBounds(_panel.get());
    updateScrollControl();
}

} // namespace tindrel::ui::widget
