#pragma once
#include <memory>
#include <string>

#include "platform/display/NativeSprite.hpp"
#include "platform/display/NativeTextField.hpp"

namespace tindrel::ui::native {

/// A full-screen text console for error output, drawn on the native overlay so that it shows
/// after the GPU stage has stopped: light grey monospaced text on black at 0.8, inset by
/// PADDING on every side, under a header of the system-information line and a line of "#".
/// The console owns its text field.
class NativeConsole : public platform::display::NativeSprite {
public:
    static constexpr int PADDING = 50;
    static constexpr int RULE_LENGTH = 82;

    NativeConsole();

    /// Back to the header alone.
    void clear();
    /// Appends the text on a line of its own. The text is shown as it stands: markup in it is
    /// not read, since error texts come from outside.
    void addOutput(const std::string& text);
    /// Lays the console out over a native stage of that size in whole pixels.
    void layout(int stageWidth, int stageHeight);

    const platform::display::NativeTextField& textField() const { return *_textField; }

protected:
    /// The header's first line; games put their name and version here.
    virtual std::string getSystemInformation() const { return ""; }
    /// Writes the header; subclasses call it once their own state exists.
    void writeHeader();

private:
    std::shared_ptr<platform::display::NativeTextField> _textField;
    std::string _html;
};

} // namespace tindrel::ui::native
