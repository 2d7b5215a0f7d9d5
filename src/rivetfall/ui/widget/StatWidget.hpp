#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
class IProgressBar;
class TextField;
} // namespace tindrel::ui::widget

namespace rivetfall::ui::widget {

/// One stat row of the Bot Lab's stats panel: a bar and a text with the robot's own points
/// against the row's maximum, the equipment's modifier in the text, and optional "+" and "-"
/// buttons that only announce their presses ("STAT_AREA_INC_PRESSED", "STAT_AREA_DEC_PRESSED",
/// dispatched on the row without data); the panel decides what they do.
///
/// Layout: "bar" (progress bar) and "progressTxt" (text), required; "incStatBtn" and
/// "decStatBtn" (buttons), optional. The keys "minBarWidth" and "maxBarWidth" are read and kept.
class StatWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string STAT_AREA_INC_PRESSED = "STAT_AREA_INC_PRESSED";
    static inline const std::string STAT_AREA_DEC_PRESSED = "STAT_AREA_DEC_PRESSED";
    static inline const std::string DISPLAY = "BOT_LAB_STATS_DISPLAY";
    static inline const std::string DISPLAY_POSITIVE = "BOT_LAB_STATS_DISPLAY_POSITVE_MODIFIER";
    static inline const std::string DISPLAY_NEGATIVE = "BOT_LAB_STATS_DISPLAY_NEGATIVE_MODIFIER";

    std::string qualifiedClassName() const override { return PACKAGE + "::StatWidget"; }

    void setupFromLayout(const Value& itemDescriptor) override;
    /// Throws Error "Missing layout item [...]" when "bar" or "progressTxt" is missing.
    void init() override;
    void dispose() override;

    /// Keeps the maximum and shows the row.
    void setupStatArea(std::int32_t current, std::int32_t max, std::int32_t modifier);
    /// Shows the row against the kept maximum: the bar at value / maximum, the text with the
    /// modifier's variant.
    void setCurrentStat(std::int32_t value, std::int32_t modifier);
    void setIncEnabled(bool value);
    void setDecEnabled(bool value);

    std::int32_t max() const { return _max; }

  private:
    void onIncTriggered(platform::display::Event& event);
    void onDecTriggered(platform::display::Event& event);

    std::int32_t _max = 0;
    std::int32_t _minBarWidth = 0;
    std::int32_t _maxBarWidth = 0;
    tindrel::ui::widget::IProgressBar* _bar = nullptr;
    tindrel::ui::widget::TextField* _text = nullptr;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _incBtn; // or none
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _decBtn; // or none
};

} // namespace rivetfall::ui::widget
