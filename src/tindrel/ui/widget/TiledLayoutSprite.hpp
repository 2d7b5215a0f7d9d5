#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// Repeats a whole named layout in a grid of copies, each copy overlapping its left and upper
/// neighbours by the overlaps, and clips the grid to the filled rectangle. The rectangle is
/// given by a fill size or, where that is 0, by the repeat counts; the counts are derived from
/// the fill. Changing the fill or a count adds or disposes only the copies that differ, rows
/// from the bottom and copies from the end of each row.
///
/// The copies are children of the widget and owned by it (and by the rows that list them).
class TiledLayoutSprite : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    TiledLayoutSprite();

    std::string qualifiedClassName() const override { return PACKAGE + "::TiledLayoutSprite"; }

    std::int32_t repeatX() const { return _repeatX; }
    /// Stores the count and derives the fill width from it again.
    void setRepeatX(std::int32_t value);
    std::int32_t repeatY() const { return _repeatY; }
    void setRepeatY(std::int32_t value);
    std::int32_t fillWidth() const { return _fillWidth; }
    void setFillWidth(std::int32_t value);
    std::int32_t fillHeight() const { return _fillHeight; }
    void setFillHeight(std::int32_t value);

    const std::string& tiledLayout() const { return _tiledLayout; }
    std::int32_t layoutWidth() const { return _layoutWidth; }
    std::int32_t layoutHeight() const { return _layoutHeight; }
    /// The copies by row, then column.
    const std::vector<std::vector<std::shared_ptr<platform::display::DisplayObject>>>& layouts() const
    {
        return _layouts;
    }

    /// Reads "tiledLayout", "fillWidth", "fillHeight", "repeatX", "repeatY", "overlapX" and
    /// "overlapY", then the sprite base's keys, which end in init.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Measures one copy of the layout (the store's error for a layout it lacks), builds the
    /// grid, then the sprite base's init. Throws runtime::Error when an overlap is not smaller
    /// than a copy, for which no grid exists.
    void init() override;
    void dispose() override;

  private:
    void updateGrid();
    std::shared_ptr<platform::display::DisplayObject> makeCopy(std::int32_t column, std::int32_t row);

    std::int32_t _repeatX = 1;
    std::int32_t _repeatY = 1;
    std::int32_t _fillHeight = 0;
    std::int32_t _fillWidth = 0;
    std::int32_t _overlapX = 0;
    std::int32_t _overlapY = 0;
    std::string _tiledLayout;
    std::int32_t _layoutWidth = 0;
    std::int32_t _layoutHeight = 0;
    std::vector<std::vector<std::shared_ptr<platform::display::DisplayObject>>> _layouts;
    // The grid exists only once a copy has been measured.
    bool _measured = false;
};

} // namespace tindrel::ui::widget
