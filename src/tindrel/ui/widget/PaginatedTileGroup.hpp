#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace tindrel::ui::widget {

/// Shows a list of data items one page at a time, making display objects only for the items of
/// the page shown, through a generator. An optional filter list narrows the items; previous
/// and next buttons wrap from the last page to the first and back; "pageChanged" follows every
/// page build. The group owns the display objects of its page; the page buttons are observed.
class PaginatedTileGroup : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";
    static inline const std::string PAGE_CHANGED = "pageChanged";
    static inline const std::string NO_GENERATOR = "You must set itemGenerator before setting items.";
    using ItemGenerator = std::function<std::shared_ptr<platform::display::DisplayObject>(const platform::runtime::Value&)>;

    PaginatedTileGroup();

    std::string qualifiedClassName() const override { return PACKAGE + "::PaginatedTileGroup"; }

    void setItemGenerator(ItemGenerator generator) { _itemGenerator = std::move(generator); }
    const std::vector<platform::runtime::Value>& items() const { return _items; }
    /// Stores the items and shows page 1. Throws runtime::Error NO_GENERATOR, changing
    /// nothing, while no generator is set.
    void setItems(std::vector<platform::runtime::Value> items);
    /// The display objects of the page shown, in order.
    std::vector<std::shared_ptr<platform::display::DisplayObject>> visibleItems() const;
    void setPreviousButton(const std::shared_ptr<ButtonBase>& button);
    void setNextButton(const std::shared_ptr<ButtonBase>& button);
    std::int32_t currentPage() const { return _page; }
    /// At least 1.
    std::int32_t totalPages() const;
    /// An out-of-range page is ignored.
    void gotoPage(std::int32_t page);
    /// Sets (or, with none, clears) the filter and shows page 1.
    void filterItems(std::optional<std::vector<platform::runtime::Value>> filter);
    bool doesMatchFilter(const platform::runtime::Value& item) const;
    void clear(bool dispose = false);
    void dispose() override;

    void getRequiredProps(std::vector<std::string>& requiredProps) override;
    /// Reads "rows", "columns", "itemPadding", "itemWidth" and "itemHeight", then the sprite
    /// base's keys.
    void setupFromLayout(const Value& itemDescriptor) override;

  protected:
    void onPrevious(platform::display::Event& event);
    void onNext(platform::display::Event& event);

    std::int32_t _rows = 5;
    std::int32_t _columns = 2;
    std::int32_t _itemPadding = 10;
    std::int32_t _itemWidth = 0;
    std::int32_t _itemHeight = 0;
    std::int32_t _page = 0;
    std::vector<platform::runtime::Value> _items;
    std::optional<std::vector<platform::runtime::Value>> _filteredItems;
    ItemGenerator _itemGenerator;
    std::shared_ptr<ButtonBase> _previousButton;
    std::shared_ptr<ButtonBase> _nextButton;
};

} // namespace tindrel::ui::widget
