#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/ui/SpriteBase.hpp"

namespace platform::display {
class Tween;
}

namespace rivetfall::ui::widget {

/// The tutorial's spotlight: a frame ("window", a nine-slice border whose centre stays hidden)
/// around the one rectangle left uncovered, and four solid panels ("topPanel", "bottomPanel",
/// "leftPanel", "rightPanel") covering the stage around it, their colour and opacity from the
/// layout. Moving the rectangle closes the panels in from where they were over 0.3 s (ease-out);
/// showing fades the spotlight in over 0.25 s, hiding takes it away at once. The tweens are the
/// widget's own: they run while it is updated. The children belong to its tree.
class VisualFocusWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string MISSING_ITEM = "The spotlight's layout has no item ";
    static constexpr double MOVE_SECONDS = 0.3;
    static constexpr double FADE_SECONDS = 0.25;

    std::string qualifiedClassName() const override { return PACKAGE + "::VisualFocusWidget"; }

    /// Finds the five items (runtime::Error MISSING_ITEM and the id without one), hides the
    /// window's centre and uncovers the whole stage.
    void init() override;
    void dispose() override;
    /// Sets the flag at once and fades towards opaque when shown, transparent when hidden.
    void setVisible(bool value) override;

    /// Uncovers the rectangle (x, y, width, height) of the stage; the panels cover the rest.
    void setWindowPosition(double x, double y, double width, double height);

  private:
    std::shared_ptr<platform::display::Tween> tween(platform::display::DisplayObject& target, double seconds);
    void stopTweens(std::vector<std::shared_ptr<platform::display::Tween>>& tweens);

    tindrel::ui::SpriteBase* _window = nullptr;
    tindrel::ui::SpriteBase* _top = nullptr;
    tindrel::ui::SpriteBase* _bottom = nullptr;
    tindrel::ui::SpriteBase* _left = nullptr;
    tindrel::ui::SpriteBase* _right = nullptr;
    std::vector<std::shared_ptr<platform::display::Tween>> _moves;
    std::vector<std::shared_ptr<platform::display::Tween>> _fade;
};

} // namespace rivetfall::ui::widget
