#pragma once
#include <string>

#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/ThreeSliceSprite.hpp"

namespace tindrel::ui::widget {

/// A progress bar that shows its fraction by resizing a three-slice sprite, so that its caps
/// keep their shape. In the piece form the length is the set-up length times the fraction and
/// the bar's accumulated scale, and 0 unless it exceeds both caps together; at 0 the caps and
/// centre hide. In the image form the length is the set-up length times the fraction.
class ThreeSliceProgressBar : public ThreeSliceSprite, public IProgressBar {
  public:
    std::string qualifiedClassName() const override { return PACKAGE + "::ThreeSliceProgressBar"; }

    double progress() const override { return _progress; }
    void setProgress(double value) override;
    const std::string& progressDirection() const override { return _progressDirection; }
    /// Shows the change only in the piece form.
    void setProgressDirection(const std::string& value) override;

    /// Stores "initialProgress" (default 1, unclamped, shown at the next write) and
    /// "direction", runs the three-slice set-up and takes the size it ends with as the full size.
    void setupFromLayout(const Value& itemDescriptor) override;

  protected:
    void updateProgressView();

    double _progress = 0;
    std::string _progressDirection;
    double _fixedWidth = 0;
    double _fixedHeight = 0;
};

} // namespace tindrel::ui::widget
