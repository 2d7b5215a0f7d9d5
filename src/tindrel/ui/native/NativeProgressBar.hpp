#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/NativeSprite.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace platform::display {
class NativeOverlay;
}

namespace tindrel::ui::native {

/// A layout-built progress bar drawn on the native overlay, so that it shows while textures
/// are still loading: a rounded translucent background and a solid bar that grows from its
/// left edge. Both shapes live on the overlay (the running framework's, or the one given),
/// placed at the widget's stage position; the widget owns them until dispose().
class NativeProgressBar : public SpriteBase {
public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.nativeoverlay";

    /// `overlay` (none: the running framework's when the layout is read) must outlive the bar.
    explicit NativeProgressBar(platform::display::NativeOverlay* overlay = nullptr);
    std::string qualifiedClassName() const override { return PACKAGE + "::NativeProgressBar"; }

    /// Reads "width", "height", "padding", "cornerRadius", "backgroundColor" and "barColor",
    /// draws both shapes onto the overlay, then lets the sprite base read its own keys.
    void setupFromLayout(const Value& itemDescriptor) override;
    void getRequiredProps(std::vector<std::string>& requiredProps) override;
    void init() override {}

    /// 0..1; values outside are clamped, and not-a-number counts as 0.
    double progress() const;
    void setProgress(double value);
    /// Always "": the bar fills to the right.
    std::string progressDirection() const { return ""; }
    void setProgressDirection(const std::string&) {}

    void setX(double value) override;
    void setY(double value) override;
    /// Shows or hides the widget and both its shapes on the overlay.
    void setVisible(bool value) override;
    /// Puts both shapes above everything else on their overlay (a video shown after the bar
    /// was built covers it otherwise).
    void bringToFront();
    void dispose() override;

    const std::shared_ptr<platform::display::NativeSprite>& background() const { return _background; }
    const std::shared_ptr<platform::display::NativeSprite>& bar() const { return _bar; }

private:
    platform::display::NativeOverlay* _overlay;
    std::shared_ptr<platform::display::NativeSprite> _background;
    std::shared_ptr<platform::display::NativeSprite> _bar;
    double _padding = 0;
};

} // namespace tindrel::ui::native
