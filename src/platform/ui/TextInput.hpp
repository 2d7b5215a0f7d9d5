#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/NativeFonts.hpp"
#include "platform/display/NativeText.hpp"
#include "platform/display/NativeTextFormat.hpp"

union SDL_Event;

namespace platform::display {
class Image;
class Quad;
class Texture;
} // namespace platform::display

namespace platform::ui {

/// A single-line text entry box of the UI component set. A tap on it gives it the focus
/// ("focusIn"), which starts SDL's text input; a tap anywhere else on the stage, or
/// clearFocus, ends it ("focusOut") and stops the text input. While focused it takes the SDL
/// events its owner hands to dispatchSdlEvent: committed text (UTF-8), the input method's
/// composition, shown at the caret until it is committed, backspace and delete, the cursor
/// keys, home and end (with shift they extend the selection) and paste from the clipboard.
/// Every change of its text sends "change".
///
/// The text is drawn with the native text renderer into a texture that an image shows; a
/// caret and the selection are quads. The look comes from a text editor that the control
/// makes with its textEditorFactory the first time it needs one. The control owns its
/// children and the texture; it shares its font library.
class TextInput : public display::DisplayObjectContainer {
public:
    static inline const std::string FOCUS_IN = "focusIn";
    static inline const std::string FOCUS_OUT = "focusOut";
    static inline const std::string CHANGE = "change";
    /// The colour under selected text.
    static constexpr std::uint32_t SELECTION_COLOR = 0x3399FF;

    /// The native text editor's settings. Embedded fonts are used when the format's font is
    /// embedded; for any other font the editor falls back to the device font, so that text
    /// never vanishes. A single line never wraps, whatever wordWrap says.
    struct TextEditor {
        display::NativeTextFormat format; ///< font, size and colour of the text
        bool embedFonts = true;
        bool wordWrap = false;
        int maxChars = 0; ///< 0: no limit
    };
    using TextEditorFactory = std::function<TextEditor()>;

    explicit TextInput(std::shared_ptr<display::NativeFonts> fonts = display::NativeFonts::standard());
    ~TextInput() override;

    /// UTF-8. Setting it sends "change" when it differs and puts the caret at its end; the
    /// character limit applies only to what the user enters.
    const std::string& text() const { return _text; }
    void setText(const std::string& text);

    /// Overrides the editor's font size when above 0.
    double fontSize() const { return _fontSize; }
    void setFontSize(double value);
    /// The most characters the user may enter; 0 leaves the editor's limit (none by default).
    int maxChars() const { return _maxChars; }
    void setMaxChars(int value) { _maxChars = value < 0 ? 0 : value; }

    const TextEditorFactory& textEditorFactory() const { return _textEditorFactory; }
    /// The next editor is made with this factory (on the control's next need of one).
    void setTextEditorFactory(TextEditorFactory factory);
    /// The editor in use, made by the factory when there is none yet.
    const TextEditor& textEditor();

    /// The box the text lies in, in points.
    void setWidth(double value) override;
    void setHeight(double value) override;
    double boxWidth() const { return _boxWidth; }
    double boxHeight() const { return _boxHeight; }

    bool hasFocus() const { return focused() == this; }
    /// Takes the focus from any other control and starts SDL's text input.
    void setFocus();
    void clearFocus();
    /// The control that has the focus, or null.
    static TextInput* focused() { return s_focused; }
    /// Hands an SDL event to the focused control; returns whether it took it.
    static bool dispatchSdlEvent(const SDL_Event& event);
    /// Text, composition and key events while focused; returns whether the event was taken.
    bool handleSdlEvent(const SDL_Event& event);

    /// In code points of the text.
    std::size_t caretIndex() const { return _caret; }
    std::size_t selectionBeginIndex() const { return std::min(_anchor, _caret); }
    std::size_t selectionEndIndex() const { return std::max(_anchor, _caret); }
    /// Selects from `anchor` to `caret` (the caret ends at `caret`); both are kept within the text.
    void selectRange(std::size_t anchor, std::size_t caret);
    /// What the input method is composing, not yet part of the text.
    const std::string& composition() const { return _composition; }

    /// The texture of the drawn text, once drawn.
    const std::shared_ptr<display::Texture>& textTexture() const { return _texture; }
    /// The caret's and the selection's quads (for tests and tools).
    const display::Quad& caret() const { return *_caretQuad; }
    const display::Quad& selection() const { return *_selectionQuad; }
    /// Draws the text now when something changed (render does it on its own).
    void validate();

    void render(display::RenderSupport& support, double parentAlpha) override;
    void dispose() override;

private:
    void invalidate() { _dirty = true; }
    void changeText(std::u32string text, std::size_t caret);
    void replaceSelection(std::u32string inserted);
    void deleteBackward();
    void deleteForward();
    void moveCaret(std::size_t to, bool extend);
    void paste();
    std::size_t charLimit();
    void onTouch(display::Event& event);
    void onStageTouch(display::Event& event);
    void onRemovedFromStage(display::Event& event);
    void stopListeningToStage();
    void loseFocus(bool notify);

    static inline TextInput* s_focused = nullptr;

    display::NativeText _native;
    TextEditorFactory _textEditorFactory;
    std::unique_ptr<TextEditor> _editor;
    std::string _text;
    std::u32string _chars;
    std::string _composition;
    std::u32string _compositionChars;
    std::size_t _compositionCursor = 0;
    std::size_t _caret = 0;
    std::size_t _anchor = 0;
    double _fontSize = 0;
    int _maxChars = 0;
    double _boxWidth = 100;
    double _boxHeight = 22;
    double _scrollX = 0; // pixels of text scrolled off the left edge so the caret stays in view
    bool _dirty = true;
    std::weak_ptr<display::DisplayObject> _listenedStage;
    // Children, owned through the container; these observe them.
    std::shared_ptr<display::Quad> _hitArea;
    std::shared_ptr<display::Quad> _selectionQuad;
    std::shared_ptr<display::Image> _image;
    std::shared_ptr<display::Quad> _caretQuad;
    std::shared_ptr<display::Texture> _texture; // owned: disposed when replaced
};

} // namespace platform::ui
