#pragma once
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace rivetfall::ui::screen::game {

/// The battle's pause screen, built from the layout "pauseScreen" that the battle's stats button
/// pushes onto "SCREEN_LAYER_MENU", until the settings screen takes its place. While it is there
/// the battle screen on the game layer is paused (from init to dispose). Its "continueBtn"
/// (required) pops it, and the battle goes on; its "menuBtn" (optional) abandons the mission:
/// the battle's quitMission, every screen of the game layer popped and the home screen swapped
/// onto the menu layer. A tutorial that forbids quitting ("preventQuitMission") leaves the menu
/// button disabled. The battle is reached through IBattleScreen::find.
class PauseScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string CONTINUE_BUTTON = "continueBtn";
    static inline const std::string MENU_BUTTON = "menuBtn";
    /// Where quitting leads until the world map exists.
    static inline const std::string QUIT_SCREEN = "homeScreen";
    static inline const std::string NO_CONTINUE_BUTTON = "The pause screen's layout has no button continueBtn.";

    std::string qualifiedClassName() const override { return PACKAGE + "::PauseScreen"; }

    /// Throws runtime::Error NO_CONTINUE_BUTTON when the layout has no continue button.
    void init() override;
    void dispose() override;

  protected:
    void onContinueTriggered(platform::display::Event& event);
    void onMenuTriggered(platform::display::Event& event);

  private:
    platform::display::EventListener continueListener();
    platform::display::EventListener menuListener();

    tindrel::ui::widget::ButtonBase* _continueBtn = nullptr; // in the screen's tree
    tindrel::ui::widget::ButtonBase* _menuBtn = nullptr;     // in the screen's tree, or none
    bool _menuListening = false;
};

} // namespace rivetfall::ui::screen::game
