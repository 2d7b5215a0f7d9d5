#pragma once
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// Puts its children on a fixed pitch, row after row, when invalidate is called. The row
/// counters carry on from one pass to the next until clear resets them; per total child count
/// an override may change the items per row.
class GridLayoutSprite : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    std::string qualifiedClassName() const override { return PACKAGE + "::GridLayoutSprite"; }

    /// Arranges the children, continuing from where the previous pass ended.
    void invalidate();
    /// Removes and disposes the children and resets the counters.
    void clear();
    /// Reads "orientation", "rows", "maxItemsPerRow", "rowWidth", "rowHeight" and
    /// "maxItemsPerRowOverrides", then the sprite base's keys.
    void setupFromLayout(const Value& itemDescriptor) override;

  protected:
    std::string _orientation = "horizontal";
    std::int32_t _rows = 1;
    std::int32_t _maxItemsPerRow = 0;
    double _rowWidth = 100;
    double _rowHeight = 100;
    Value _maxItemsPerRowOverrides;
    std::int32_t _currentRow = 0;
    std::int32_t _currentRowCount = 0;
};

} // namespace tindrel::ui::widget
