#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/NineSliceBorder.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace tindrel::ui::dialog {

/// The engine's modal message screen: a title, a content text fitted into a border, and up to
/// two buttons (yes and no), all direct children of its layout found by id ("title",
/// "content", "border", "btnYes", "btnNo"; any may be missing). Texts are localisation ids; a
/// button whose label id is none is hidden. A click runs that button's callback and then pops
/// the dialog from its layer. With an activation delay the shown buttons are held back and
/// then fade in on the dialog's own tweens. The children belong to the dialog's tree and are
/// pointed to here; the callbacks are the caller's.
class DialogBase : public screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.dialog";
    using Callback = std::function<void()>;

    /// Modal. With the defaults both buttons are shown (their label ids are empty, not none).
    explicit DialogBase(std::string titleStringId = "", std::string contentStringId = "",
                        platform::runtime::Value contentData = {}, std::optional<std::string> btnYesStringId = "",
                        Callback yesCallback = {}, std::optional<std::string> btnNoStringId = "",
                        Callback noCallback = {}, double activationDelay = 0);

    std::string qualifiedClassName() const override { return PACKAGE + "::DialogBase"; }

    /// Stores the values, shows them and starts the buttons' activation. With the defaults both
    /// buttons are hidden.
    void setup(const std::string& titleStringId = "", const std::string& contentStringId = "",
               const platform::runtime::Value& contentData = {},
               const std::optional<std::string>& btnYesStringId = std::nullopt, Callback yesCallback = {},
               const std::optional<std::string>& btnNoStringId = std::nullopt, Callback noCallback = {},
               double activationDelay = 0);

    /// The screen's init, then finds the children and shows the stored values.
    void init() override;
    void dispose() override;

    widget::ButtonBase* btnYes() const { return _btnYes; }
    widget::ButtonBase* btnNo() const { return _btnNo; }
    widget::TextField* title() const { return _title; }
    widget::TextField* content() const { return _content; }

  protected:
    void setDataToDisplay();
    void positionContent();
    widget::ButtonBase* setupButton(widget::ButtonBase* button, const std::optional<std::string>& id, bool visible);
    void activateButtons();
    void activateButton(widget::ButtonBase* button);
    void onClick(platform::display::Event& event);

    widget::TextField* _title = nullptr;
    widget::TextField* _content = nullptr;
    widget::NineSliceBorder* _border = nullptr;
    widget::ButtonBase* _btnYes = nullptr;
    widget::ButtonBase* _btnNo = nullptr;
    std::string _titleStringId;
    std::string _contentStringId;
    platform::runtime::Value _contentData;
    std::optional<std::string> _btnYesStringId;
    std::optional<std::string> _btnNoStringId;
    Callback _yesCallback;
    Callback _noCallback;
    double _activationDelay = 0;
};

} // namespace tindrel::ui::dialog
