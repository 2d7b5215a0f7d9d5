/*
 * Implements a text field of one line, driven by touches and by SDL key, text and input-method
 * events. The text is held as decoded characters, with _caret and _anchor as indexes into them,
 * beside a UTF-8 copy. A static pointer names the focused field, and dispatchSdlEvent() sends
 * events there. Changes to the text, selection, size or focus call invalidate(); validate(), run
 * from render(), then draws the text into a new texture and places the caret and selection quads.
 */
#include "platform/ui/TextInput.hpp"

#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>
#include <cmath>

#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchPhase.hpp"
#include "platform/display/Utf8.hpp"

namespace platform::ui {

using display::Event;
using display::EventListener;
using display::NativeText;
using display::TouchEvent;
using display::TouchPhase;
using display::Utf8;

namespace {

/// A single line takes no line breaks or tabs (they become spaces) and no other control characters.
std::u32string singleLine(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            continue; // one space for "\r\n"
        if (c == U'\n' || c == U'\r' || c == U'\t')
            out.push_back(U' ');
        else if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            out.push_back(c);
    }
    return out;
}

} // namespace

TextInput::TextInput(std::shared_ptr<display::NativeFonts> fonts) : _native(std::move(fonts))
{
    // The hit area is transparent and gives the field its touchable box; the quads and the text
    // image above it take no touches.
    _hitArea = std::make_shared<display::Quad>(_boxWidth, _boxHeight);
    _hitArea->setAlpha(0);
    addChild(_hitArea);
    _selectionQuad = std::make_shared<display::Quad>(1, 1, SELECTION_COLOR);
    _selectionQuad->setTouchable(false);
    _selectionQuad->setVisible(false);
    addChild(_selectionQuad);
    _caretQuad = std::make_shared<display::Quad>(1, 1, 0);
    _caretQuad->setTouchable(false);
    _caretQuad->setVisible(false);
    addChild(_caretQuad);
    addEventListener(TouchEvent::TOUCH, EventListener::member(this, &TextInput::onTouch));
    addEventListener(Event::REMOVED_FROM_STAGE, EventListener::member(this, &TextInput::onRemovedFromStage));
}

TextInput::~TextInput()
{
    // The static pointer must not outlast the field, or dispatchSdlEvent() would call into a
    // destroyed object. No FOCUS_OUT is sent from here.
    if (s_focused == this) {
        s_focused = nullptr;
        SDL_StopTextInput();
    }
    if (_texture)
        _texture->dispose();
}

void TextInput::setText(const std::string& text)
{
    std::u32string chars = Utf8::decode(text);
    // The size is read before the move, which may leave chars empty.
    const std::size_t end = chars.size();
    changeText(std::move(chars), end);
}

void TextInput::changeText(std::u32string text, std::size_t caret)
{
    // Set before the comparison, so equal text still moves the caret and collapses the selection,
    // without a CHANGE. The event goes out last, when both forms of the text agree.
    _caret = _anchor = std::min(caret, text.size());
    invalidate();
    if (text == _chars)
        return;
    _chars = std::move(text);
    _text = Utf8::encode(_chars);
    dispatchEventWith(CHANGE);
}

void TextInput::setFontSize(double value)
{
    if (value != _fontSize) {
        _fontSize = value;
        invalidate();
    }
}

void TextInput::setTextEditorFactory(TextEditorFactory factory)
{
    _textEditorFactory = std::move(factory);
    // Dropping the cached editor makes the next textEditor() call run the new factory; references
    // returned earlier end here.
    _editor.reset();
    invalidate();
}

const TextInput::TextEditor& TextInput::textEditor()
{
    if (!_editor)
        _editor = std::make_unique<TextEditor>(_textEditorFactory ? _textEditorFactory() : TextEditor{});
    return *_editor;
}

void TextInput::setWidth(double value)
{
    _boxWidth = std::max(value, 0.0);
    _hitArea->setWidth(std::max(_boxWidth, 1.0)); // a quad measured 0 could not be resized again
    invalidate();
}

void TextInput::setHeight(double value)
{
    _boxHeight = std::max(value, 0.0);
    _hitArea->setHeight(std::max(_boxHeight, 1.0));
    invalidate();
}

void TextInput::selectRange(std::size_t anchor, std::size_t caret)
{
    // Both ends are clamped to the text. The anchor may lie after the caret, as in a selection
    // made leftwards.
    _anchor = std::min(anchor, _chars.size());
    _caret = std::min(caret, _chars.size());
    invalidate();
}

void TextInput::setFocus()
{
    if (hasFocus() || isDisposed())
        return;
    // The old holder must let go first: its clearFocus() stops SDL text input, which would
    // otherwise undo the start below. Its FOCUS_OUT comes before this field's FOCUS_IN.
    if (s_focused)
        s_focused->clearFocus();
    s_focused = this;
    textEditor();
    SDL_StartTextInput();
    if (display::Stage* stage = this->stage()) {
        // Touches anywhere on the stage reach it, so a tap outside the control can end the focus.
        stage->addEventListener(TouchEvent::TOUCH, EventListener::member(this, &TextInput::onStageTouch));
        // Remembered because stage() may no longer give this stage when the listener has to be
        // removed.
        _listenedStage = stage->self();
    }
    invalidate();
    dispatchEventWith(FOCUS_IN);
}

void TextInput::clearFocus()
{
    loseFocus(true);
}

void TextInput::loseFocus(bool notify)
{
    if (!hasFocus())
        return;
    // The focus is given up before anything else, so a nested call returns at once and a FOCUS_OUT
    // handler finds the field already unfocused. An uncommitted composition is discarded, not
    // inserted.
    s_focused = nullptr;
    SDL_StopTextInput();
    stopListeningToStage();
    _composition.clear();
    _compositionChars.clear();
    invalidate();
    if (notify)
        dispatchEventWith(FOCUS_OUT);
}

void TextInput::stopListeningToStage()
{
    if (const auto stage = _listenedStage.lock())
        stage->removeEventListener(TouchEvent::TOUCH, EventListener::member(this, &TextInput::onStageTouch));
    _listenedStage.reset();
}

void TextInput::onTouch(Event& event)
{
    const auto* touchEvent = dynamic_cast<TouchEvent*>(&event);
    if (!touchEvent)
        return;
    const auto touch = touchEvent->getTouch(this, TouchPhase::ENDED);
    if (!touch)
        return;
    // A tap: the touch ends over the control.
    if (hitTest(touch->getLocation(this), true))
        setFocus();
}

void TextInput::onStageTouch(Event& event)
{
    const auto* touchEvent = dynamic_cast<TouchEvent*>(&event);
    if (!touchEvent)
        return;
    for (const auto& touch : touchEvent->touches()) {
        // Just the start of a touch counts, so a drag that began inside the field may leave it
        // without ending the focus. A touch without a target counts as outside.
        if (touch->phase() != TouchPhase::BEGAN)
            continue;
        const auto target = touch->target();
        if (!target || !contains(target.get())) {
            clearFocus();
            return;
        }
    }
}

void TextInput::onRemovedFromStage(Event&)
{
    clearFocus();
}

bool TextInput::dispatchSdlEvent(const SDL_Event& event)
{
    // False means that no field has the focus or that the focused one did not use the event.
    return s_focused && s_focused->handleSdlEvent(event);
}

std::size_t TextInput::charLimit()
{
    // A positive limit of the field itself goes before the editor's; with neither positive, npos
    // stands for no limit.
    const int limit = _maxChars > 0 ? _maxChars : textEditor().maxChars;
    return limit > 0 ? static_cast<std::size_t>(limit) : std::u32string::npos;
}

void TextInput::replaceSelection(std::u32string inserted)
{
    const std::size_t begin = selectionBeginIndex(), end = selectionEndIndex();
    // With a limit of 10 and 8 characters, 3 of them selected, 5 are kept and 5 more fit, so 7
    // inserted ones are cut to 5. Text already over the limit leaves room 0 instead of wrapping
    // around.
    const std::size_t kept = _chars.size() - (end - begin);
    const std::size_t limit = charLimit();
    const std::size_t room = limit > kept ? limit - kept : 0;
    if (inserted.size() > room)
        inserted.resize(room);
    // An empty insertion still goes on when there is a selection: that is how the delete methods
    // erase it.
    if (inserted.empty() && begin == end)
        return;
    std::u32string text = _chars.substr(0, begin) + inserted + _chars.substr(end);
    changeText(std::move(text), begin + inserted.size());
}

void TextInput::deleteBackward()
{
    if (_anchor != _caret)
        replaceSelection({});
    else if (_caret > 0)
        changeText(_chars.substr(0, _caret - 1) + _chars.substr(_caret), _caret - 1);
}

void TextInput::deleteForward()
{
    if (_anchor != _caret)
        replaceSelection({});
    else if (_caret < _chars.size())
        changeText(_chars.substr(0, _caret) + _chars.substr(_caret + 1), _caret);
}

void TextInput::moveCaret(std::size_t to, bool extend)
{
    // The clamp lets the Right key pass _caret + 1 at the end of the text. With `extend` the
    // anchor stays, so the selection grows or shrinks.
    _caret = std::min(to, _chars.size());
    if (!extend)
        _anchor = _caret;
    invalidate();
}

void TextInput::paste()
{
    if (!SDL_HasClipboardText())
        return;
    char* clip = SDL_GetClipboardText();
    if (!clip)
        return;
    // Copied out before SDL_free(), since the caller owns the string SDL returns.
    const std::u32string text = singleLine(Utf8::decode(clip));
    SDL_free(clip);
    replaceSelection(text);
}

bool TextInput::handleSdlEvent(const SDL_Event& event)
{
    if (!hasFocus())
        return false;
    switch (event.type) {
    case SDL_TEXTINPUT:
        // Committed text replaces the composition, which has to be gone before the insertion, or
        // it would be shown beside its own result.
        _composition.clear();
        _compositionChars.clear();
        replaceSelection(singleLine(Utf8::decode(event.text.text)));
        // Needed even so: replaceSelection() returns early when nothing fits or nothing was typed,
        // yet the old composition must leave the screen.
        invalidate();
        return true;
    case SDL_TEXTEDITING:
        _compositionChars = singleLine(Utf8::decode(event.edit.text));
        _composition = Utf8::encode(_compositionChars);
        // SDL gives the start as a signed number, so it is brought into 0 to the composition's
        // length.
        _compositionCursor = std::min(static_cast<std::size_t>(std::max(event.edit.start, 0)), _compositionChars.size());
        invalidate();
        return true;
    case SDL_KEYDOWN: {
        if (!_compositionChars.empty())
            return true; // the input method edits its composition with these keys
        const auto mod = event.key.keysym.mod;
        const bool shift = (mod & KMOD_SHIFT) != 0;
        const bool command = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        const std::size_t begin = selectionBeginIndex(), end = selectionEndIndex();
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: deleteBackward(); return true;
        case SDLK_DELETE: deleteForward(); return true;
        case SDLK_LEFT:
            // Without Shift a selection collapses to its edge: with 2 to 5 selected, Left goes to
            // 2 and Right to 5. With Shift, or without a selection, the caret moves by one.
            moveCaret(shift ? (_caret > 0 ? _caret - 1 : 0) : (begin != end ? begin : (_caret > 0 ? _caret - 1 : 0)),
                      shift);
            return true;
        case SDLK_RIGHT:
            moveCaret(shift || begin == end ? _caret + 1 : end, shift);
            return true;
        case SDLK_HOME: moveCaret(0, shift); return true;
        case SDLK_END: moveCaret(_chars.size(), shift); return true;
        case SDLK_PASTE: paste(); return true;
        case SDLK_v:
            if (!command)
                return false; // arrives as text input
            paste();
            return true;
        default: return false;
        }
    }
    default: return false;
    }
}

void TextInput::validate()
{
    if (!_dirty || isDisposed())
        return;
    _dirty = false;
    const TextEditor& editor = textEditor();
    display::NativeTextFormat format = editor.format;
    // The text is laid out in a box 1.0e9 wide, where any other alignment would push it far out of
    // view.
    format.align = display::TextAlign::Left;
    if (_fontSize > 0)
        format.size = _fontSize;
    _native.setFormat(format);
    _native.setEmbedFonts(editor.embedFonts && _native.fonts().hasEmbeddedFont(format.font));
    _native.setWordWrap(false);

    // The composition stands at the caret, in place of the selection, until it is committed.
    const bool composing = hasFocus() && !_compositionChars.empty();
    const std::size_t begin = selectionBeginIndex(), end = selectionEndIndex();
    // With "bc" selected in "abcd", a composition "xy" shows "axyd", and its cursor 1 puts the
    // caret at 2. _chars is untouched, so an abandoned composition leaves no trace.
    std::u32string shown = composing ? _chars.substr(0, begin) + _compositionChars + _chars.substr(end) : _chars;
    const std::size_t shownCaret = composing ? begin + _compositionCursor : _caret;
    _native.setText(Utf8::encode(shown));
    _native.setWidth(1.0e9); // one line, scrolled below; never cut by the renderer's box
    _native.setHeight(_boxHeight + 2 * NativeText::MARGIN);

    const double lineHeight = _native.lineHeight();
    const double caretX = _native.caretPosition(shownCaret).x;
    const double right = _boxWidth - NativeText::MARGIN;
    // The scroll is kept between passes and changes just enough to show the caret. With a box of
    // 100 and a margin of 2, a caret at 150 scrolls to 52; moved back to 40, it scrolls to 38. The
    // left check comes second and so wins in a very narrow box.
    if (caretX - _scrollX > right)
        _scrollX = caretX - right;
    if (caretX - _scrollX < NativeText::MARGIN)
        _scrollX = caretX - NativeText::MARGIN;
    _scrollX = std::max(_scrollX, 0.0);
    // Rounded down to a whole unit: a line of 17 in a box of 30 starts at 6. A line taller than
    // the box gets a negative top and is cut evenly, to within the rounding.
    const double top = std::floor((_boxHeight - lineHeight) / 2);

    const int pixelWidth = std::max(1, static_cast<int>(std::ceil(_boxWidth)));
    const int pixelHeight = std::max(1, static_cast<int>(std::ceil(_boxHeight)));
    display::BitmapData bitmap(pixelWidth, pixelHeight);
    // Taking the margin off lines the text up with the caret and selection, which are placed at
    // `top` itself.
    _native.draw(bitmap, -_scrollX, top - NativeText::MARGIN);

    std::shared_ptr<display::Texture> texture;
    display::Framework* framework = display::Framework::current();
    if (framework && framework->context())
        texture = display::GLTexture::fromBitmap(*framework->context(), bitmap);
    else
        texture = std::make_shared<display::NullTexture>(pixelWidth, pixelHeight);
    // Every pass makes a new texture, so the old one is released here; the image must get the new
    // one before the children are drawn.
    if (_texture)
        _texture->dispose();
    _texture = texture;
    if (!_image) {
        _image = std::make_shared<display::Image>(_texture);
        _image->setTouchable(false);
        // Inserted at the caret's index, the text lies above the selection and below the caret.
        addChildAt(_image, getChildIndex(_caretQuad.get()));
    } else {
        _image->setTexture(_texture);
        _image->readjustSize();
    }

    const bool focused = hasFocus();
    _caretQuad->setColor(format.color & 0xFFFFFF);
    _caretQuad->setX(std::floor(caretX - _scrollX));
    _caretQuad->setY(top);
    _caretQuad->setWidth(1);
    _caretQuad->setHeight(std::max(lineHeight, 1.0));
    // A composition is shown in place of the selection, so the caret is visible then even though
    // begin and end differ.
    _caretQuad->setVisible(focused && (composing || begin == end));

    if (focused && !composing && begin != end) {
        // These indexes refer to _chars and fit the laid out text because, without a composition,
        // that is what is shown.
        const double x0 = _native.caretPosition(begin).x - _scrollX;
        const double x1 = _native.caretPosition(end).x - _scrollX;
        _selectionQuad->setX(std::floor(x0));
        _selectionQuad->setY(top);
        _selectionQuad->setWidth(std::max(1.0, std::floor(x1) - std::floor(x0)));
        _selectionQuad->setHeight(std::max(lineHeight, 1.0));
        _selectionQuad->setVisible(true);
    } else {
        _selectionQuad->setVisible(false);
    }
}

void TextInput::render(display::RenderSupport& support, double parentAlpha)
{
    // Must come before the children are drawn, as it replaces the texture and moves the quads.
    validate();
    DisplayObjectContainer::render(support, parentAlpha);
}

void TextInput::dispose()
{
    if (isDisposed())
        return;
    // The focus ends silently and before the children are disposed, so no further SDL event
    // reaches this field.
    loseFocus(false);
    if (_texture) {
        _texture->dispose();
        // Reset so that the destructor does not dispose the texture a second time.
        _texture.reset();
    }
    _image.reset();
    DisplayObjectContainer::dispose();
}

} // namespace platform::ui
