#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::player {
class RobotInfo;
}

namespace tindrel::ui::widget {
class IProgressBar;
class TextField;
} // namespace tindrel::ui::widget

namespace rivetfall::ui::widget {

class StatWidget;

/// The Stats tab of the Bot Lab: the robot's level, experience and health, and three stat rows
/// (physical, elemental, defence as shield capacity) into which "+" moves unspent level-up
/// points and "-" takes back points moved there during this visit. Every press writes the robot
/// record at once; the screen has the save written when the player leaves. The counters and the
/// changed flag cover the panel's life, which is one visit.
///
/// Layout: the rows "physicalStat", "elemntalStat", "defensiveStat" (StatWidget) and the items
/// "unspentAmount", "levelText", "xpStats", "healthStat" (texts) and "xpBar" (progress bar), all
/// required; "unspentStatIcon", optional. Listens for "ITEM_EQUIPPED" from init to dispose.
class BotLabStatsPanel : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string HEALTH_DISPLAY = "BOT_LAB_HEALTH_DISPLAY";
    static inline const std::string HEALTH_DISPLAY_POSITIVE = "BOT_LAB_HEALTH_DISPLAY_POSITVE_MODIFIER";
    static inline const std::string HEALTH_DISPLAY_NEGATIVE = "BOT_LAB_HEALTH_DISPLAY_NEGATIVE_MODIFIER";

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabStatsPanel"; }

    void init() override;
    void dispose() override;

    /// Binds the robot and fills the panel.
    void setBot(std::shared_ptr<data::player::RobotInfo> robot);
    /// Redraws the three rows and the health text with the current values and modifiers.
    void updateStats();

    std::int32_t pointsMovedToPhysical() const { return _moved[PHYSICAL]; }
    std::int32_t pointsMovedToElemental() const { return _moved[ELEMENTAL]; }
    std::int32_t pointsMovedToDefense() const { return _moved[DEFENSE]; }
    bool shouldSendAnalytic() const { return _shouldSendAnalytic; }
    bool showNotification() const { return _showNotification; }

  private:
    enum Row { PHYSICAL = 0, ELEMENTAL = 1, DEFENSE = 2 };
    static constexpr std::array<Row, 3> ROWS = {PHYSICAL, ELEMENTAL, DEFENSE};

    std::int32_t value(Row row) const;
    std::int32_t maximum(Row row) const;
    std::int32_t modifier(Row row) const;
    void setValue(Row row, std::int32_t value);
    void applyButtonRules();
    void updateUnspent();
    void updateHealth();
    void increase(Row row);
    void decrease(Row row);
    void onIncPressed(platform::display::Event& event);
    void onDecPressed(platform::display::Event& event);
    void onItemEquipped(platform::display::Event& event);
    Row rowOf(const platform::display::Event& event) const;

    std::shared_ptr<data::player::RobotInfo> _robot;
    std::array<std::shared_ptr<StatWidget>, 3> _rows;
    std::array<std::int32_t, 3> _moved = {0, 0, 0};
    bool _shouldSendAnalytic = false;
    bool _showNotification = false;
    bool _listening = false;
    tindrel::ui::widget::TextField* _unspentAmount = nullptr;
    tindrel::ui::widget::TextField* _levelText = nullptr;
    tindrel::ui::widget::TextField* _xpStats = nullptr;
    tindrel::ui::widget::TextField* _healthStat = nullptr;
    tindrel::ui::widget::IProgressBar* _xpBar = nullptr;
};

} // namespace rivetfall::ui::widget
