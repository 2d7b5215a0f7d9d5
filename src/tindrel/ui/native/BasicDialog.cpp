/*
 * Draws a message box sized to its text and, when dimmed, holds the overlay's touch block while it
 * is open. The constructor measures the text, draws the background and takes the block; close() or
 * the destructor gives it back through releaseBlock(). A count shared by all dialogs decides when
 * the block is really lifted.
 */
#include "tindrel/ui/native/BasicDialog.hpp"

#include <cmath>

#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/display/NativeTextFormat.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"

namespace tindrel::ui::native {

using platform::display::EventListener;
using platform::display::NativeDisplayObject;
using platform::display::NativeTextField;

BasicDialog::BasicDialog(const std::string& message, bool dim, bool closable, platform::display::NativeOverlay* overlay)
    : _textField(std::make_shared<NativeTextField>()), _closable(closable)
{
    platform::display::NativeTextFormat format;
    format.font = "Arial";
    format.size = 16;
    format.color = 0x000000;
    format.bold = true;
    format.align = platform::display::TextAlign::Center;
    _textField->setDefaultTextFormat(format);
    _textField->setMultiline(true);
    _textField->setWordWrap(true);
    _textField->setMouseEnabled(false);
    _textField->setFieldSize(TEXT_WIDTH, 100);
    _textField->setText(message);
    // The height can only be measured once format, wrapping, width and text are set. The 100 above
    // is provisional, and the field is then fitted to the text with 4 to spare.
    const double textHeight = _textField->textHeight();
    _textField->setFieldSize(TEXT_WIDTH, std::ceil(textHeight) + 4);

    double boxX = 0, boxY = 0;
    if (dim) {
        const auto* properties = Engine::properties();
        const double stageWidth = properties ? properties->stageWidth() : 0;
        const double stageHeight = properties ? properties->stageHeight() : 0;
        graphics().beginFill(0x000000, 0.25);
        graphics().drawRect(0, 0, stageWidth, stageHeight);
        graphics().endFill();
        // Centres the box on whole pixels: on a stage 1280 wide, 640 - 160 puts it at 480. Without
        // `dim` it stays at the dialog's own origin.
        boxX = std::floor(stageWidth / 2 - BOX_WIDTH / 2);
        boxY = std::floor(stageHeight / 2 - (textHeight + 2 * MARGIN) / 2);
        if (!overlay)
            if (auto* framework = platform::display::Framework::current())
                overlay = &framework->nativeOverlay();
        _overlay = overlay;
        _blocking = true;
        // Counted even when no overlay was found, so it pairs with the decrement in
        // releaseBlock().
        ++s_openDimmed;
        if (_overlay)
            _overlay->setBlocksTouches(true);
    }
    graphics().beginFill(0xFFFFFF, 0.75);
    graphics().drawRect(boxX, boxY, BOX_WIDTH, textHeight + 2 * MARGIN);
    graphics().endFill();
    _textField->setX(boxX + MARGIN);
    _textField->setY(boxY + MARGIN);
    addChild(_textField);
    if (_closable)
        addEventListener(NativeDisplayObject::CLICK, EventListener::member(this, &BasicDialog::onClick));
}

// A dialog dropped without close() must still give up its share of the block.
BasicDialog::~BasicDialog() { releaseBlock(); }

void BasicDialog::releaseBlock()
{
    // Makes the release happen once: close() followed by the destructor lowers the count by one,
    // not two. A dialog that was never dimmed stops here too.
    if (!_blocking)
        return;
    _blocking = false;
    --s_openDimmed;
    // Another dimmed dialog still open keeps the stage blocked.
    if (_overlay && s_openDimmed == 0)
        _overlay->setBlocksTouches(false);
}

void BasicDialog::close()
{
    if (_closable)
        removeEventListener(NativeDisplayObject::CLICK, EventListener::member(this, &BasicDialog::onClick));
    removeFromParent();
    releaseBlock();
}

void BasicDialog::onClick(platform::display::Event&) { close(); }

} // namespace tindrel::ui::native
