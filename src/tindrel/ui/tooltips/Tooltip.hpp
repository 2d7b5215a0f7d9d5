#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Tween.hpp"
#include "tindrel/ui/tooltips/TooltipData.hpp"
#include "tindrel/ui/widget/NineSliceBorder.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace tindrel::ui::tooltips {

/// The box the tooltip manager shows: a nine-slice border around its text field
/// "tooltipText", sized to the text, that can fade in on the display framework's clock.
class Tooltip : public widget::NineSliceBorder {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.tooltips";
    static inline const std::string TOOLTIP_TEXT = "tooltipText";
    static inline const std::string MISSING_TOOLTIP_TEXT = "Tooltip layout needs a TextField \"tooltipText\"";

    std::string qualifiedClassName() const override { return PACKAGE + "::Tooltip"; }

    const std::optional<TooltipData>& tooltipData() const { return _tooltipData; }
    /// Keeps the registration; with a fade time above 0 starts transparent and fades in
    /// ("easeOut") after the delay.
    void setup(const TooltipData& data, double fadeTime, double fadeDelay);
    /// "" hides the tooltip; the text shown already changes nothing; any other text is laid out
    /// in the maximum box and the tooltip sized around it.
    void updateText(const std::string& text);

    double maxTooltipWidth() const { return _maxTooltipWidth; }
    double maxTooltipHeight() const { return _maxTooltipHeight; }
    double padding() const { return _padding; }
    const std::shared_ptr<widget::TextField>& tooltipText() const { return _tooltipText; }

    /// Reads "maxTooltipWidth", "maxTooltipHeight" and "padding", then the border's keys.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// Throws runtime::Error MISSING_TOOLTIP_TEXT without the text field.
    void init() override;
    void dispose() override;

  private:
    double _maxTooltipWidth = 0;
    double _maxTooltipHeight = 0;
    double _padding = 0;
    std::shared_ptr<widget::TextField> _tooltipText;
    std::optional<TooltipData> _tooltipData;
    std::shared_ptr<platform::display::Tween> _fadeTween;
};

} // namespace tindrel::ui::tooltips
