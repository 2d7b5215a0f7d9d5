#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tindrel/ui/screen/ScreenBase.hpp"

namespace rivetfall::data {
class BotEquipmentData;
}
namespace rivetfall::data::player {
class RobotInfo;
}
namespace tindrel::ui::widget {
class ButtonBase;
class ToggleContainer;
} // namespace tindrel::ui::widget
namespace rivetfall::ui::widget {
class BotLabItemPanel;
class BotLabRobotView;
class BotLabStatsPanel;
} // namespace rivetfall::ui::widget
namespace tindrel::utils {
class IRandom;
}

namespace rivetfall::ui::screen::menu {

/// The Bot Lab, on the menu layer over the world map or the mission summary: the active robot
/// large on the left, a tabbed panel area on the right (stats, equipment, shop) and Done. Every
/// road in creates it, binds it to the robot with setupWithBot and opens one panel. Done has the
/// player save written, reports the visit's stat changes ("botUpgrade") when a stat button
/// changed a stat, and pops the screen.
///
/// The tabs switch panels without rebuilding anything. The robot view's slots and the item
/// panels' arrows both choose the attach point: a slot selection makes the shown item panel
/// show that point (at the piece worn there), an arrow of a panel selects that slot.
///
/// Layout: "robotView" (BotLabRobotView), "contentView.statsPanel" (BotLabStatsPanel) and
/// "doneBtn" (button), required; "contentView.equipPanel" and "contentView.shopPanel" (item
/// panels, BotLabItemPanel or a subclass) and the tab group "contentView.tabToggleContainer"
/// with the toggles "statsBtn", "equipBtn" and "shopBtn", optional.
class BotLabScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.menu";
    static inline const std::string LAYOUT = "botLabScreen";
    static inline const std::string HOME_SCREEN = "homeScreen";
    static constexpr int NO_PANEL = 0;
    static constexpr int STATS_PANEL = 1;
    static constexpr int EQUIP_PANEL = 2;
    static constexpr int SHOP_PANEL = 3;

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabScreen"; }

    /// Throws Error "Missing layout item [...]" when a required item is missing.
    void init() override;
    void dispose() override;

    /// Binds the robot and hands it to the stats panel and the robot view. popScreen true makes
    /// Done pop this screen; false makes it swap the menu layer to a new "homeScreen".
    void setupWithBot(std::shared_ptr<data::player::RobotInfo> robot, bool popScreen);
    /// The equipment when the player has an unlocked attach point and the layout has an equip
    /// panel; the stats otherwise.
    void open();
    void openStatsPanel();
    /// Opens the equipment tab at the point: when none is given, the kind's first unlocked point,
    /// else the selected slot, else (from "blank") a random unlocked point that is empty, broken or
    /// holds a base item (any unlocked point when none is). Then runs the queue of new-equipment
    /// announcements. The kind, when given, is brought into view (highlighted with highlight).
    void openEquipPanel(std::shared_ptr<data::BotEquipmentData> kind = nullptr,
                        std::optional<std::string> point = std::nullopt, bool highlight = false);
    /// Opens the shop tab: at the kind's first unlocked point when a kind is given, otherwise at
    /// the point given or the selected slot; then as openEquipPanel.
    void openShopPanel(std::shared_ptr<data::BotEquipmentData> kind = nullptr,
                       std::optional<std::string> point = std::nullopt, bool highlight = false);

    int activePanel() const { return _activePanel; }
    const std::shared_ptr<data::player::RobotInfo>& robot() const { return _robot; }
    void setReturnCallback(std::function<void()> callback) { _returnCallback = std::move(callback); }
    /// The item panels, or null when the layout has none.
    const std::shared_ptr<widget::BotLabItemPanel>& equipPanel() const { return _equipPanel; }
    const std::shared_ptr<widget::BotLabItemPanel>& shopPanel() const { return _shopPanel; }
    const std::shared_ptr<widget::BotLabRobotView>& robotView() const { return _robotView; }
    /// The draw that picks the equipment tab's point; a clock-seeded one unless set.
    static void setSlotRandom(std::shared_ptr<tindrel::utils::IRandom> random) { s_slotRandom = std::move(random); }

    /// Pushes a new Bot Lab on the menu layer, bound to the active robot, and opens it with
    /// `opening` once it is available; a Bot Lab already current there is only opened.
    static void pushForActiveRobot(const std::function<void(BotLabScreen&)>& opening);
    /// Joins the mission summary's routes into the Bot Lab to this screen.
    static void connectSummary();

  private:
    void selectTab(const std::string& id);
    void setItemPanelsActive(bool equip, bool shop);
    std::string choosePointForEquipPanel() const;
    static std::optional<std::string> firstUnlockedPoint(const data::BotEquipmentData& kind);
    void showOnPanel(widget::BotLabItemPanel& panel, const std::string& point) const;
    void startEquipmentQueue();
    void onRobotViewPointSelected(platform::display::Event& event);
    void onPanelPointSelected(platform::display::Event& event);
    static tindrel::utils::IRandom& slotRandom();
    void onDoneTriggered(platform::display::Event& event);
    void onStatsTab();
    void onEquipTab();
    void onShopTab();

    std::shared_ptr<data::player::RobotInfo> _robot;
    bool _popScreen = true;
    int _activePanel = NO_PANEL;
    std::function<void()> _returnCallback;
    std::shared_ptr<widget::BotLabRobotView> _robotView;
    std::shared_ptr<widget::BotLabStatsPanel> _statsPanel;
    std::shared_ptr<widget::BotLabItemPanel> _equipPanel;        // or none
    std::shared_ptr<widget::BotLabItemPanel> _shopPanel;         // or none
    std::shared_ptr<tindrel::ui::widget::ToggleContainer> _tabs; // or none
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _doneBtn;
    static inline std::shared_ptr<tindrel::utils::IRandom> s_slotRandom;
};

} // namespace rivetfall::ui::screen::menu
