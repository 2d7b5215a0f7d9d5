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
class BotLabRobotView;
class BotLabStatsPanel;
} // namespace rivetfall::ui::widget

namespace rivetfall::ui::screen::menu {

/// The Bot Lab, on the menu layer over the world map or the mission summary: the active robot
/// large on the left, a tabbed panel area on the right (stats, equipment, shop) and Done. Every
/// road in creates it, binds it to the robot with setupWithBot and opens one panel. Done has the
/// player save written, reports the visit's stat changes ("botUpgrade") when a stat button
/// changed a stat, and pops the screen.
///
/// Layout: "robotView" (BotLabRobotView), "contentView.statsPanel" (BotLabStatsPanel) and
/// "doneBtn" (button), required; "contentView.equipPanel", "contentView.shopPanel" and the tab
/// group "contentView.tabToggleContainer" with the toggles "statsBtn", "equipBtn" and "shopBtn",
/// optional.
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
    /// The equipment panels are not in the layout yet: these two only note the request.
    void openEquipPanel(std::shared_ptr<data::BotEquipmentData> kind = nullptr,
                        std::optional<std::string> point = std::nullopt, bool highlight = false);
    void openShopPanel(std::shared_ptr<data::BotEquipmentData> kind = nullptr,
                       std::optional<std::string> point = std::nullopt, bool highlight = false);

    int activePanel() const { return _activePanel; }
    const std::shared_ptr<data::player::RobotInfo>& robot() const { return _robot; }
    void setReturnCallback(std::function<void()> callback) { _returnCallback = std::move(callback); }

    /// Pushes a new Bot Lab on the menu layer, bound to the active robot, and opens it with
    /// `opening` once it is available; a Bot Lab already current there is only opened.
    static void pushForActiveRobot(const std::function<void(BotLabScreen&)>& opening);
    /// Joins the mission summary's routes into the Bot Lab to this screen.
    static void connectSummary();

  private:
    void selectTab(const std::string& id);
    void setItemPanelsVisible(bool equip, bool shop);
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
    std::shared_ptr<tindrel::ui::SpriteBase> _equipPanel;        // or none
    std::shared_ptr<tindrel::ui::SpriteBase> _shopPanel;         // or none
    std::shared_ptr<tindrel::ui::widget::ToggleContainer> _tabs; // or none
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _doneBtn;
};

} // namespace rivetfall::ui::screen::menu
