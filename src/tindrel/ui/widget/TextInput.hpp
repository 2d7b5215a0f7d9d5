#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Quad.hpp"
#include "platform/ui/TextInput.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui::widget {

/// The engine's editable text: a coloured background quad under the UI set's single-line text
/// input control, with a prompt, a localised hint that stands as the text while the field is
/// empty, is cleared when the field takes the focus and comes back when it leaves it empty.
/// The control's editor takes the font size divided by the engine's scale factor.
///
/// Ownership: the widget owns the control and the background (both its children).
class TextInput : public SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.widget";

    TextInput();
    ~TextInput() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::TextInput"; }

    /// The prompt's localisation id; "" is no prompt.
    const std::string& prompt() const { return _prompt; }
    void setPrompt(const std::string& value) { _prompt = value; }
    /// The wrapped control, for its "change" notification; null before setup.
    const std::shared_ptr<platform::ui::TextInput>& textInput() const { return _textInput; }

    bool embedFonts() const { return _embedFonts; }
    void setEmbedFonts(bool value) { _embedFonts = value; }
    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool value) { _wordWrap = value; }
    /// 0 is no limit; the control takes it at setup.
    std::int32_t maxChars() const { return _maxChars; }
    void setMaxChars(std::int32_t value) { _maxChars = value; }

    /// Replaces a control made before by a new one of that size, text and font (the size
    /// before the division by the scale factor), above the background.
    void setup(std::int32_t width, std::int32_t height, const std::string& content,
               const std::string& fontFamily = "Arial", double fontSize = 14, std::uint32_t fontColor = 0);
    /// The sprite base's keys (ending in init), then "prompt", "embedFonts", "wordWrap",
    /// "maxChars", "locId", "width", "height", "fontFamily", "fontSize", "fontColor" and
    /// "backgroundColor"; the text starts as the translation of "locId", else of the prompt.
    void setupFromLayout(const Value& itemDescriptor) override;

    void setTextId(const std::string& localizationId, const Value& inserts = {});
    void setTextString(const std::string& text);
    /// The control's text: the translated prompt while the prompt is shown.
    std::string getText() const;

    /// The background quad, or null before the layout made it.
    const std::shared_ptr<platform::display::Quad>& background() const { return _bg; }

    void dispose() override;

  private:
    void onFocusIn(platform::display::Event& event);
    void onFocusOut(platform::display::Event& event);
    void releaseControl();

    std::shared_ptr<platform::ui::TextInput> _textInput;
    std::string _prompt;
    bool _embedFonts = true;
    bool _wordWrap = true;
    std::int32_t _maxChars = 0;
    std::shared_ptr<platform::display::Quad> _bg;
    std::string _fontFamily = "Arial";
    double _fontSize = 14;
    std::uint32_t _fontColor = 0;
};

} // namespace tindrel::ui::widget
