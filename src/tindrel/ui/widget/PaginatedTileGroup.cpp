/*
 * Shows a list of values one page at a time, as objects that a generator function makes and that
 * are placed in rows and columns. setItems(), filterItems() and the two buttons lead to
 * gotoPage(), which disposes the objects shown, walks the list and builds those of the new page.
 * The filter is kept beside the full list, so it can be changed or lifted without setting the
 * items again. setItems() needs the generator to be there already.
 */
#include "tindrel/ui/widget/PaginatedTileGroup.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::display::DisplayObject;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;

PaginatedTileGroup::PaginatedTileGroup()
{
    _allowChildren = false;
}

void PaginatedTileGroup::setItems(std::vector<Value> items)
{
    // Tested before the list is replaced, so a throw leaves the old items and page as they were.
    if (!_itemGenerator)
        throw platform::runtime::Error(NO_GENERATOR);
    _items = std::move(items);
    gotoPage(1);
}

std::vector<std::shared_ptr<DisplayObject>> PaginatedTileGroup::visibleItems() const
{
    std::vector<std::shared_ptr<DisplayObject>> shown;
    for (int i = 0; i < numChildren(); ++i)
        shown.push_back(getChildAt(i));
    return shown;
}

void PaginatedTileGroup::setPreviousButton(const std::shared_ptr<ButtonBase>& button)
{
    // The old button lets go of its listener first, so setting the same button twice still turns
    // one page per press. Null just detaches, which dispose() relies on.
    if (_previousButton)
        _previousButton->removeEventListener(ButtonBase::TRIGGERED,
                                             EventListener::member(this, &PaginatedTileGroup::onPrevious));
    _previousButton = button;
    if (button)
        button->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &PaginatedTileGroup::onPrevious));
}

void PaginatedTileGroup::setNextButton(const std::shared_ptr<ButtonBase>& button)
{
    if (_nextButton)
        _nextButton->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &PaginatedTileGroup::onNext));
    _nextButton = button;
    if (button)
        button->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &PaginatedTileGroup::onNext));
}

std::int32_t PaginatedTileGroup::totalPages() const
{
    const double n = static_cast<double>(_filteredItems ? _filteredItems->size() : _items.size());
    // Multiplied as doubles, so large values do not overflow. A grid without cells counts as one
    // page.
    const double perPage = static_cast<double>(_rows) * _columns;
    if (perPage <= 0)
        return 1;
    // Ten items in a 3 by 3 grid make 2 pages. An empty list still makes 1, so that gotoPage(1) is
    // accepted and clears the display.
    return std::max(static_cast<std::int32_t>(std::ceil(n / perPage)), 1);
}

bool PaginatedTileGroup::doesMatchFilter(const Value& item) const
{
    // No filter lets every item through, while an empty filter lets none through.
    if (!_filteredItems)
        return true;
    return std::ranges::find(*_filteredItems, item) != _filteredItems->end();
}

void PaginatedTileGroup::gotoPage(std::int32_t page)
{
    // A page out of range is ignored: the display stays and no event is sent.
    if (page < 1 || page > totalPages())
        return;
    clear(true);
    _page = page;
    const std::int64_t perPage = static_cast<std::int64_t>(_rows) * _columns;
    // Counts the items that pass the filter, not positions in the list. With 9 to a page, page 2
    // takes those counted 9 to 17.
    std::int64_t m = 0;
    int c = 0;
    int r = 0;
    for (const Value& item : _items) {
        if (!doesMatchFilter(item))
            continue;
        if (m >= (page - 1) * perPage && m < page * perPage && _itemGenerator) {
            auto object = _itemGenerator(item);
            // If the generator gives null, its cell stays empty and the items after it keep their
            // places.
            if (object) {
                addChild(object);
                const auto bounds = object->getBounds(this);
                // With no fixed width the object's own is used with padding on both sides: at
                // width 50 and padding 10, column 2 is at 140. With a fixed width of 50 the
                // padding counts once, giving 120.
                object->setX(_itemWidth == 0 ? c * (bounds.width + 2 * _itemPadding) : c * (_itemWidth + _itemPadding));
                object->setY(_itemHeight == 0 ? r * (bounds.height + 2 * _itemPadding)
                                              : r * (_itemHeight + _itemPadding));
            }
            if (++c >= _columns) {
                c = 0;
                // The page is full, so the rest of the list need not be walked.
                if (++r >= _rows)
                    break;
            }
        }
        ++m;
    }
    // Sent after the objects are in place, so listeners find the new page.
    dispatchEventWith(PAGE_CHANGED);
}

void PaginatedTileGroup::filterItems(std::optional<std::vector<Value>> filter)
{
    _filteredItems = std::move(filter);
    gotoPage(1);
}

void PaginatedTileGroup::clear(bool dispose)
{
    removeChildren(0, -1, dispose);
}

void PaginatedTileGroup::dispose()
{
    // The buttons may outlive this group, so its listeners must come off them.
    setPreviousButton(nullptr);
    setNextButton(nullptr);
    _items.clear();
    _filteredItems.reset();
    _itemGenerator = nullptr;
    clear(true);
    SpriteBase::dispose();
}

void PaginatedTileGroup::onPrevious(Event&)
{
    const auto total = totalPages();
    // The pages wrap round: of three, page 1 goes back to 3, and onNext() goes from 3 to 1. With
    // one page a press does nothing, which spares a rebuild.
    if (total > 1)
        gotoPage(_page <= 1 ? total : _page - 1);
}

void PaginatedTileGroup::onNext(Event&)
{
    const auto total = totalPages();
    if (total > 1)
        gotoPage(_page >= total ? 1 : _page + 1);
}

void PaginatedTileGroup::getRequiredProps(std::vector<std::string>& requiredProps)
{
    SpriteBase::getRequiredProps(requiredProps);
    requiredProps.insert(requiredProps.end(), {"rows", "columns", "itemPadding"});
}

void PaginatedTileGroup::setupFromLayout(const Value& item)
{
    _rows = LayoutUtil::getIntValue(item, "rows", 3);
    _columns = LayoutUtil::getIntValue(item, "columns", 3);
    _itemPadding = LayoutUtil::getIntValue(item, "itemPadding", 10);
    // Zero, the default, makes gotoPage() measure each object instead.
    _itemWidth = LayoutUtil::getIntValue(item, "itemWidth", 0);
    _itemHeight = LayoutUtil::getIntValue(item, "itemHeight", 0);
    SpriteBase::setupFromLayout(item);
}

} // namespace tindrel::ui::widget
