#pragma once
#include <optional>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"

namespace rivetfall::ui::screen {

/// A message dialog with a picture: the layout item "graphic" shows the texture named by
/// setGraphic, centred on its laid-out spot. Each time the dialog comes in it slides up from
/// below the stage to its laid-out place. The picture sprite belongs to the dialog's tree;
/// its texture to whoever loaded it.
class SimpleGraphicDialog : public tindrel::ui::dialog::DialogBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.screen";
    static constexpr double SLIDE_SECONDS = 0.6;
    static inline const std::string SLIDE_EASING = "easeOutBack";

    explicit SimpleGraphicDialog(std::string titleStringId = "", std::string contentStringId = "",
                                 platform::runtime::Value contentData = {}, std::string graphicName = "",
                                 std::optional<std::string> btnYesStringId = "", Callback yesCallback = {},
                                 std::optional<std::string> btnNoStringId = "", Callback noCallback = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::SimpleGraphicDialog"; }

    /// Shows the constructor's picture name (an empty one clears the layout's picture), then
    /// the base's init.
    void init() override;
    /// Comes in like any screen, then replaces its entrance by a fresh slide from the stage's
    /// bottom edge to its laid-out y.
    void onStartIn(platform::display::DisplayObjectContainer& parent) override;
    /// The texture of that name on the picture, pivoted at its centre; an empty name only
    /// removes the picture.
    virtual void setGraphic(const std::string& imageName);

    tindrel::ui::SpriteBase* graphic() const { return _graphic; }
    const std::string& graphicName() const { return _graphicName; }

  protected:
    void centrePivot();

    std::string _graphicName;
    tindrel::ui::SpriteBase* _graphic = nullptr;
};

} // namespace rivetfall::ui::screen
