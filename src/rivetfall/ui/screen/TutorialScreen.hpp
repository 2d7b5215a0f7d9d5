#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "platform/display/Point.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace platform::display {
class Tween;
}

namespace tindrel::ui::widget {
class AnimatedSprite;
class QuadSprite;
class TextField;
} // namespace tindrel::ui::widget

namespace rivetfall::ui::widget {
class VisualFocusWidget;
}

namespace rivetfall::ui::screen {

/// The overlay tutorial scripts draw on, from the layout "tutorialScreen" on
/// "SCREEN_LAYER_TUTORIAL": a message box, the spotlight, a hand pointer that mimics a tap and
/// whatever sprites scripts add. A touch that begins on one of its touchable parts (the
/// spotlight's panels and frame, added sprites, and its full-screen catcher while a script
/// makes that touchable) sends "TUTORIAL_CONTINUE"; elsewhere touches go on to the layers below.
/// The catcher, an invisible stage-sized quad on top, is the scope object "tutorialScreen" while
/// the screen lives.
///
/// Layout items, all required: "continueButton" (a text button) and "bgImage" (hidden, nothing
/// shows them), "message" (a text field) and "visualFocusWidget". The screen adds the hand
/// pointer and the catcher itself; its tree owns them all.
class TutorialScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    static inline const std::string SCOPE_NAME = "tutorialScreen";
    static inline const std::string HAND_UP = "textures/shared/board_FX.atf:hand_touch_up";
    static inline const std::string HAND_DOWN = "textures/shared/board_FX.atf:hand_touch_down";
    static inline const std::string MISSING_ITEM = "The tutorial screen's layout has no item ";
    static constexpr double MESSAGE_FADE_SECONDS = 0.33;
    static constexpr int HAND_FPS = 2;
    /// The fingertip in the hand's picture.
    static constexpr double HAND_PIVOT_X = 24, HAND_PIVOT_Y = 15;

    TutorialScreen();
    /// The top-most tutorial screen of "SCREEN_LAYER_TUTORIAL", or none.
    static std::shared_ptr<TutorialScreen> topmost();
    std::string qualifiedClassName() const override { return PACKAGE + "::TutorialScreen"; }

    /// Throws runtime::Error MISSING_ITEM and the id when a required item is missing.
    void init() override;
    void dispose() override;

    /// Shows the message of the localisation id at the position with the size, or hides it;
    /// a shown message fades out (0.33 s) before the new one fades in (0.33 s).
    void setMessage(bool show, const std::string& locId, platform::display::Point position,
                    platform::display::Point size);
    /// Shows the spotlight around the stage rectangle, or hides it.
    void setVisualFocusWidget(bool show, double x, double y, double width, double height);
    /// Shows the hand pointer with its fingertip at (x, y), or hides it.
    void setHandPointer(bool show, double x, double y);

    tindrel::ui::widget::TextField* message() const { return _message; }
    widget::VisualFocusWidget* visualFocusWidget() const { return _focus; }
    tindrel::ui::widget::AnimatedSprite* handPointer() const { return _hand.get(); }
    /// The full-screen catcher ("tutorialScreen" in scope).
    tindrel::ui::widget::QuadSprite* catcher() const { return _catcher.get(); }

  private:
    void onTouch(platform::display::Event& event);
    void fadeMessage(double alpha, std::function<void()> then);
    void stopMessageFade();

    tindrel::ui::widget::TextField* _message = nullptr;
    widget::VisualFocusWidget* _focus = nullptr;
    std::shared_ptr<tindrel::ui::widget::AnimatedSprite> _hand;
    std::shared_ptr<tindrel::ui::widget::QuadSprite> _catcher;
    std::shared_ptr<platform::display::Tween> _messageFade; // on the screen's own list
    bool _listening = false;
};

} // namespace rivetfall::ui::screen
