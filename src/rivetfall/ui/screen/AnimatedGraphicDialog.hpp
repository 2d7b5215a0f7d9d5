#pragma once
#include "rivetfall/ui/screen/SimpleGraphicDialog.hpp"

namespace rivetfall::ui::screen {

/// A picture dialog whose picture is a looping frame animation: the picture name is the first
/// frame's texture, and every texture that shares its name less the last four characters is
/// a frame. The animation replaces the layout's "graphic" at its place and is owned by the
/// dialog's tree; it runs on the display framework's clock.
class AnimatedGraphicDialog : public SimpleGraphicDialog {
  public:
    static constexpr int DEFAULT_FPS = 30;

    explicit AnimatedGraphicDialog(std::string titleStringId = "", std::string contentStringId = "",
                                   platform::runtime::Value contentData = {}, std::string graphicName = "",
                                   int fps = DEFAULT_FPS, std::optional<std::string> btnYesStringId = "",
                                   Callback yesCallback = {}, std::optional<std::string> btnNoStringId = "",
                                   Callback noCallback = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::AnimatedGraphicDialog"; }

    int fps() const { return _fps; }
    /// Stores the rate and applies it to the current animation.
    void setFps(int fps);
    /// Rebuilds the animation at the current picture's place; an empty name keeps the
    /// previous picture name.
    void setGraphic(const std::string& imageName) override;

  protected:
    int _fps = DEFAULT_FPS;
};

} // namespace rivetfall::ui::screen
