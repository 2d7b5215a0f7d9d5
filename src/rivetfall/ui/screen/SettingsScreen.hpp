#pragma once
#include <optional>
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace tindrel::ui::widget {
class ButtonBase;
class ITextButton;
class ScrollBar;
class TextField;
} // namespace tindrel::ui::widget

namespace rivetfall::ui::screen {

/// The options dialog, built from the layouts "settingsScreen" (pushed onto the dialog layer by
/// home and the world map) and "pauseScreen" (pushed onto the menu layer by the battle's stats
/// button). It sets the music and sound-effect volumes with two sliders, mutes or unmutes both
/// with one toggle, and Continue has the settings written and closes it. While it is there the
/// battle screen on the game layer, if any, is paused (from init to dispose). Its optional Menu
/// button abandons the mission (the battle's quitMission, the game layer emptied) and leaves
/// for the world map, unless a tutorial forbids quitting ("preventQuitMission"), which leaves
/// the button disabled.
///
/// Layout: "continueBtn" (button), "muteBtn" (text button), "musicEntry" and "sfxEntry" (each
/// holding a "scrollBar" slider and a "percentage" text field), all required, and "menuBtn"
/// (button), optional; the key "modalOpacity" gives its backdrop's opacity. The widgets live in
/// the screen's tree; the screen only points at them.
class SettingsScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    static inline const std::string CONTINUE_BUTTON = "continueBtn";
    static inline const std::string MENU_BUTTON = "menuBtn";
    static inline const std::string MUTE_BUTTON = "muteBtn";
    static inline const std::string MUSIC_ENTRY = "musicEntry";
    static inline const std::string SFX_ENTRY = "sfxEntry";
    static inline const std::string SLIDER = "scrollBar";
    static inline const std::string PERCENTAGE = "percentage";
    static inline const std::string MODAL_OPACITY = "modalOpacity";
    /// Where quitting a mission leads.
    static inline const std::string QUIT_SCREEN = "worldMapScreen";
    static inline const std::string MISSING_ITEM = "The settings screen's layout has no item ";

    std::string qualifiedClassName() const override { return PACKAGE + "::SettingsScreen"; }

    /// Throws runtime::Error MISSING_ITEM and the item's path when a required item is missing.
    void init() override;
    void dispose() override;
    /// Reads "modalOpacity", then the screen's keys.
    void setupFromLayout(const Value& itemDescriptor) override;
    /// The backdrop at "modalOpacity" (the engine's default opacity without it).
    std::shared_ptr<platform::display::Quad> generateModal() override;
    /// Comes in as a screen does, then shows the volumes and the mute state as they are.
    void onStartIn(platform::display::DisplayObjectContainer& parent) override;

  protected:
    void updateMusicPercentage();
    void updateSFXPercentage();
    void updateMuteBtn();
    void onContinueTriggered(platform::display::Event& event);
    void onMenuTriggered(platform::display::Event& event);
    void onMuteTriggered(platform::display::Event& event);
    void onMusicChanged(platform::display::Event& event);
    void onSFXChanged(platform::display::Event& event);

  private:
    /// One volume row: its slider and its percentage text, in the screen's tree.
    struct VolumeEntry {
        tindrel::ui::widget::ScrollBar* slider = nullptr;
        tindrel::ui::widget::TextField* percentage = nullptr;
    };
    VolumeEntry findEntry(const std::string& id);
    void showVolume(const VolumeEntry& entry, double volume);
    void listen(bool on);

    tindrel::ui::widget::ButtonBase* _continueBtn = nullptr;
    tindrel::ui::widget::ButtonBase* _menuBtn = nullptr; // or none
    tindrel::ui::widget::ButtonBase* _muteBtn = nullptr;
    tindrel::ui::widget::ITextButton* _muteText = nullptr; // _muteBtn, as a text button
    VolumeEntry _music;
    VolumeEntry _sfx;
    std::optional<double> _modalOpacity;
    bool _menuListening = false;
    bool _listening = false;
};

} // namespace rivetfall::ui::screen
