#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
class TextField;
class ProgressBar;
} // namespace tindrel::ui::widget
namespace tindrel::core::action {
class ActionQueue;
}
namespace rivetfall::data::player {
class MissionInfo;
class WorldInfo;
} // namespace rivetfall::data::player
namespace rivetfall::ui::widget::world {
class MissionDetailsWidget;
class RegionWidget;
} // namespace rivetfall::ui::widget::world

namespace rivetfall::ui::screen {

/// The world map, built from its layout "worldMapScreen" on the menu layer: the current world's
/// name, one region of it (a RegionWidget, kept under everything else), the active robot's name,
/// level and experience, the selected mission's details and the home, Bot Lab and options
/// buttons. It decides what a tap on a mission does (unlock it with keys, send the player to the
/// store, start the fight, or stop the player with a tip), starts missions, switches regions and
/// on opening plays the map actions and new-equipment announcements queued meanwhile.
class WorldMapScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    static inline const std::string MAP_MUSIC = "sounds/music/Rivetfall_Battle_Music_Intensity_01.mp3";
    static inline const std::string HOME_SCREEN = "homeScreen";
    static inline const std::string BOT_LAB_SCREEN = "botLabScreen";
    static inline const std::string SETTINGS_SCREEN = "settingsScreen";
    static inline const std::string FUSION_STEP = "tutorial_learn_fusion";
    static inline const std::string FUSION_MISSION = "world_01_0_5";
    static inline const std::string FUSION_POINT = "fistLeft";
    static inline const std::string PORTAL_PICTURE = "textures/shared/info_graphics_sheet.atf:rocket_underconstruction";

    std::string qualifiedClassName() const override { return PACKAGE + "::WorldMapScreen"; }

    void init() override;
    void dispose() override;

    data::player::WorldInfo* world() const { return _world; }
    /// Shows the world's name and its current region, preloading the region's layout first when
    /// it is not loaded yet.
    void setWorld(data::player::WorldInfo* world);
    const std::shared_ptr<widget::world::RegionWidget>& regionMap() const { return _regionMap; }
    data::player::MissionInfo* selectedMission() const { return _selectedMission; }
    /// Opens the Bot Lab on its default panel, or keeps the one already on the menu layer.
    void openBotLab();

  private:
    void setupRegion();
    void showRobotPanel();
    void startMission();
    void unlockMission(data::player::MissionInfo* mission);
    void pushStore(const std::string& tab);
    void pushBotLab();
    void onHomeTriggered(platform::display::Event& event);
    void onBotLabTriggered(platform::display::Event& event);
    void onOptionsTriggered(platform::display::Event& event);
    void onMissionSelected(platform::display::Event& event);
    void onWorldSelected(platform::display::Event& event);
    void onRegionChanged(platform::display::Event& event);
    void onWorldChanged(platform::display::Event& event);

    std::shared_ptr<tindrel::ui::widget::ButtonBase> _homeButton;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _botLabButton;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _optionsBtn;
    std::shared_ptr<tindrel::ui::widget::TextField> _botName;
    std::shared_ptr<tindrel::ui::widget::TextField> _botLevel;
    std::shared_ptr<tindrel::ui::widget::TextField> _xpStats;
    std::shared_ptr<tindrel::ui::widget::ProgressBar> _xpProgress;
    std::shared_ptr<tindrel::ui::widget::TextField> _worldName;
    std::shared_ptr<tindrel::ui::widget::TextField> _worldNameShadow;
    std::shared_ptr<widget::world::MissionDetailsWidget> _missionDetails;
    std::shared_ptr<widget::world::RegionWidget> _regionMap;
    std::shared_ptr<tindrel::core::action::ActionQueue> _openingQueue;
    data::player::WorldInfo* _world = nullptr;
    data::player::MissionInfo* _selectedMission = nullptr;
    bool _listening = false;
    bool _disposed = false;
};

} // namespace rivetfall::ui::screen
