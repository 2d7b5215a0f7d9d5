#pragma once
#include <string>

#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"

namespace tindrel::ui::widget {

/// A progress bar that shows its fraction by clipping its picture (the image child and any
/// children): the clip rectangle hides the part beyond the fraction and also limits touches
/// to the visible part.
class ProgressBar : public SpriteBase, public IProgressBar {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    explicit ProgressBar(const std::string& imageName = "") : SpriteBase(imageName) {}

    std::string qualifiedClassName() const override { return PACKAGE + "::ProgressBar"; }

    double progress() const override { return _progress; }
    void setProgress(double value) override;
    const std::string& progressDirection() const override { return _progressDirection; }
    void setProgressDirection(const std::string& value) override;

    /// Stores "initialProgress" (default 1, unclamped, shown at the next write) and
    /// "direction", then the sprite base's keys (ending in init).
    void setupFromLayout(const Value& itemDescriptor) override;

  protected:
    void updateProgressView();

    double _progress = 0;
    std::string _progressDirection;
};

} // namespace tindrel::ui::widget
