#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
}

namespace rivetfall::ui::screen::robot {
class Robot;
}

namespace rivetfall::ui::screen::menu {

/// The hub of a player with a robot, built from its layout "homeScreen" on the menu layer. It
/// shows the active robot (its view in "robotPanel.robotContainer", its name, level and class,
/// its experience as text and bar), plays the menu music without restarting it, leads to the
/// world map ("mapButton" swaps "worldMapScreen" onto the menu layer) and to the settings
/// ("optionsBtn" pushes "settingsScreen" onto the dialog layer), and once it has faded in opens
/// the feedback service's message centre when messages wait there. It is built anew on every
/// visit and does not refresh while shown. Without an active robot the panel stays empty.
class HomeScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.menu";
    static inline const std::string MAP_BUTTON = "mapButton";
    static inline const std::string OPTIONS_BUTTON = "optionsBtn";
    static inline const std::string ROBOT_CONTAINER = "robotPanel.robotContainer";
    static inline const std::string ROBOT_NAME = "robotPanel.robotName";
    static inline const std::string ROBOT_DESC = "robotPanel.robotDesc";
    static inline const std::string XP_STATS = "robotPanel.xpStats";
    static inline const std::string XP_BAR = "robotPanel.xpBbar";
    static inline const std::string WORLD_MAP_SCREEN = "worldMapScreen";
    static inline const std::string SETTINGS_SCREEN = "settingsScreen";
    static inline const std::string MUSIC = "sounds/music/Rivetfall_Battle_Music_Intensity_01.mp3";
    static inline const std::string DESC_FORMAT = "HOME_BOT_DESC_FORMAT";
    static inline const std::string XP_FORMAT = "BOT_LAB_STATS_DISPLAY";
    static inline const std::string MISSING_ITEM = "The home screen's layout has no item ";
    static constexpr double FADE_SECONDS = 0.5;

    std::string qualifiedClassName() const override { return PACKAGE + "::HomeScreen"; }

    /// Throws runtime::Error MISSING_ITEM and the item's path when the layout lacks one of the
    /// items above.
    void init() override;
    void dispose() override;
    void onInComplete() override;

    /// The robot view shown, or null without an active robot.
    const std::shared_ptr<robot::Robot>& robotView() const { return _robot; }

    /// The menu music on "GROUP_MUSIC", streamed and repeating, left alone when it already
    /// plays; the first-robot screen and the world map play it the same way.
    static void playMenuMusic();
    /// Fades of the given time in and out, replacing the layout's; the out one shields the whole
    /// stage from touches when asked, else the screen only.
    static void setFades(tindrel::ui::screen::ScreenBase& screen, double seconds, bool shieldStage);

  protected:
    void onWorldMapTriggered(platform::display::Event& event);
    void onOptionsTriggered(platform::display::Event& event);

  private:
    void showRobot();
    platform::display::EventListener mapListener();
    platform::display::EventListener optionsListener();

    std::shared_ptr<tindrel::ui::widget::ButtonBase> _mapButton;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _optionsButton;
    std::shared_ptr<robot::Robot> _robot; // a child of the robot container
};

} // namespace rivetfall::ui::screen::menu
