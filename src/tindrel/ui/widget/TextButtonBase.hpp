#pragma once
#include <memory>
#include <string>

#include "platform/display/TextField.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ITextButton.hpp"

namespace tindrel::ui::widget {

/// A button with a text label (the display framework's plain text field) whose colour may
/// change with the state. The label is made at set-up, so a text button is always built from a
/// layout item; it is kept on top of the button's other children. The button owns the label.
class TextButtonBase : public ButtonBase, public ITextButton {
  public:
    std::string qualifiedClassName() const override { return PACKAGE + "::TextButtonBase"; }

    void dispose() override;
    /// The button's init, then the label goes on top of every child.
    void init() override;

    void setTextId(const std::string& id, const platform::runtime::Value& inserts = {}) override;
    /// The label shows the text as it is.
    void setTextString(const std::string& text);
    std::string getText() const override;
    /// The label, or null before set-up.
    const std::shared_ptr<platform::display::TextField>& textField() const { return _textField; }

    // Each takes its state's label colour first, when one is set, then shows the state.
    void setUpState() override;
    void setSelectedState() override;
    void setHoverState() override;
    void setDownState() override;
    void setDisabledState() override;

    /// Makes the label from "locId", the box, font and colour keys, then runs the button's set-up.
    void setupFromLayout(const Value& itemDescriptor) override;

  protected:
    void applyColor(double color);

    std::shared_ptr<platform::display::TextField> _textField;
    // 24-bit RGB colours; NaN leaves the label's colour as it is.
    double _upColor = NaN, _selectedColor = NaN, _hoverColor = NaN, _downColor = NaN, _disabledColor = NaN;
};

} // namespace tindrel::ui::widget
