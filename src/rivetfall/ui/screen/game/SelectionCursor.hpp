#pragma once
#include <memory>
#include <string>

#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::ui::screen::game {

/// A strength number that fades in and out, for layouts that place one; its layout must hold
/// the text field "strengthText". It owns its fade.
class SelectionCursor : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen.game";
    static inline const std::string MISSING_TEXT = "A selection cursor needs its text field: ";
    static constexpr double FADE_TIME = 0.25;

    std::string qualifiedClassName() const override { return PACKAGE + "::SelectionCursor"; }
    void init() override;
    void setStrength(int value);
    void show();
    void hide();
    void dispose() override;

  private:
    void fade(double alpha, bool hideAtEnd);

    std::shared_ptr<tindrel::ui::widget::TextField> _strengthText;
    std::shared_ptr<platform::display::Tween> _fade;
};

} // namespace rivetfall::ui::screen::game
