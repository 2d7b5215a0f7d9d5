/*
 * Keeps the console's whole content as one HTML string and hands it to a single text field after
 * each change. Adding output grows that string, clearing rebuilds it from the header, and layout
 * sizes the field and redraws the backdrop.
 */
#include "tindrel/ui/native/NativeConsole.hpp"

#include "platform/display/NativeTextFormat.hpp"

namespace tindrel::ui::native {

using platform::display::NativeTextField;

NativeConsole::NativeConsole() : _textField(std::make_shared<NativeTextField>())
{
    platform::display::NativeTextFormat format;
    format.font = "monospace";
    format.size = 14;
    format.color = 0xBBBBBB;
    _textField->setDefaultTextFormat(format);
    _textField->setMultiline(true);
    _textField->setWordWrap(true);
    addChild(_textField);
    // During construction the virtual call inside reaches this class's empty line, so a subclass
    // has to call writeHeader again to show its own.
    writeHeader();
}

void NativeConsole::writeHeader()
{
    _html = NativeTextField::escapeHtml(getSystemInformation()) + "<br>" + std::string(RULE_LENGTH, '#') + "<br><br>";
    _textField->setHtmlText(_html);
}

void NativeConsole::clear() { writeHeader(); }

void NativeConsole::addOutput(const std::string& text)
{
    _html += "<br>" + NativeTextField::escapeHtml(text);
    _textField->setHtmlText(_html);
}

void NativeConsole::layout(int stageWidth, int stageHeight)
{
    // Without the clear, each new layout would paint over the previous translucent fill.
    graphics().clear();
    graphics().beginFill(0x000000, 0.8);
    graphics().drawRect(0, 0, stageWidth, stageHeight);
    graphics().endFill();
    _textField->setFieldSize(stageWidth - 2 * PADDING, stageHeight - 2 * PADDING);
    _textField->setX(PADDING);
    _textField->setY(PADDING);
}

} // namespace tindrel::ui::native
