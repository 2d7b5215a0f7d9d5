#pragma once
#include <limits>
#include <string>

#include "tindrel/ui/widget/ScrollingContainer.hpp"

namespace tindrel::ui::widget {

/// A vertically scrolling container whose content is laid out as a grid of fixed-width columns
/// (as many as fit the view, at least one); rows have a fixed height or that of their tallest
/// item, and each item is aligned in its cell by its own alignments. Ownership as for the
/// scrolling container.
class ScrollingGridContainer : public ScrollingContainer {
  public:
    std::string qualifiedClassName() const override { return PACKAGE + "::ScrollingGridContainer"; }

    double columnWidth() const { return _columnWidth; }
    void setColumnWidth(double value);
    /// NaN: each row as tall as its tallest item.
    double rowHeight() const { return _rowHeight; }
    void setRowHeight(double value);

    /// The grid pass, in place of the container's re-measure.
    void invalidate() override;
    void init() override;
    void getRequiredProps(std::vector<std::string>& requiredProps) override;
    /// Reads "columnWidth", "rowHeight", "rowSpacing" and "contentHAlign", then the container's
    /// keys; the grid never scrolls horizontally.
    void setupFromLayout(const Value& itemDescriptor) override;

  private:
    int columnCount() const;
    double rowHeightOf(int row, const std::vector<platform::display::DisplayObject*>& items, int columns) const;
    double heightUpTo(int row, const std::vector<platform::display::DisplayObject*>& items, int columns) const;

    double _columnWidth = 100;
    double _rowHeight = std::numeric_limits<double>::quiet_NaN();
    double _rowSpacing = 0;
    std::string _contentHAlignment = "center";
};

} // namespace tindrel::ui::widget
