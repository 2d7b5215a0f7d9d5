/*
 * Shows an editable text control over a coloured quad and keeps a translated prompt in it while it
 * is empty and out of focus. Layout values are read first, then setup builds the control, gives it
 * a factory for its editor and listens for focus. The two focus handlers swap the prompt out of
 * and back into the control's own text, so getText can return the prompt. releaseControl undoes
 * what setup did; it runs before a new control is made and again on dispose.
 */
#include "tindrel/ui/widget/TextInput.hpp"

#include <cmath>

#include "platform/display/Event.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/utils/Localization.hpp"

namespace tindrel::ui::widget {

using platform::display::Event;
using platform::display::EventListener;
using layout::LayoutUtil;
using utils::Localization;

namespace {

// The result is used as a divisor, so a missing properties object and a factor that is zero,
// negative, infinite or NaN all give 1.
double engineScaleFactor()
{
    const TindrelProperties* properties = Engine::properties();
    const double factor = properties ? properties->scaleFactor() : 1;
    return std::isfinite(factor) && factor > 0 ? factor : 1;
}

} // namespace

TextInput::TextInput()
{
    _allowChildren = false;
}

TextInput::~TextInput() = default;

void TextInput::setup(std::int32_t width, std::int32_t height, const std::string& content,
                      const std::string& fontFamily, double fontSize, std::uint32_t fontColor)
{
    // On the first call there is no control and this returns at once. On a later call the old
    // control must lose its listeners and factory before _textInput is overwritten.
    releaseControl();
    _fontFamily = fontFamily;
    _fontSize = fontSize;
    // Keeps the low 24 bits, so 0xFF336699 is stored as 0x336699.
    _fontColor = fontColor & 0xFFFFFF;

    _textInput = std::make_shared<platform::ui::TextInput>();
    // The control calls the factory when it first needs an editor and takes the widget's
    // settings as they stand then.
    const std::weak_ptr<platform::runtime::Object> self = weak_from_this();
    // Font, size and colour are copied now, while the three flags are read through this when the
    // factory runs, so a setter called in between still counts. The weak pointer guards that read:
    // once the widget has expired, the editor keeps its default flags.
    _textInput->setTextEditorFactory([self, this, family = _fontFamily, size = _fontSize, color = _fontColor] {
        platform::ui::TextInput::TextEditor editor;
        editor.format.font = family;
        // The scale factor is read at the moment the editor is made, not at setup: size 14 with a
        // factor of 2 gives 7.
        editor.format.size = size / engineScaleFactor();
        editor.format.color = color;
        if (!self.expired()) {
            editor.embedFonts = _embedFonts;
            editor.wordWrap = _wordWrap;
            editor.maxChars = _maxChars;
        }
        return editor;
    });
    _textInput->setWidth(width);
    _textInput->setHeight(height);
    _textInput->setText(content);
    _textInput->setMaxChars(_maxChars);
    _textInput->addEventListener(platform::ui::TextInput::FOCUS_IN, EventListener::member(this, &TextInput::onFocusIn));
    _textInput->addEventListener(platform::ui::TextInput::FOCUS_OUT,
                                 EventListener::member(this, &TextInput::onFocusOut));
    // Added last, so that it lies above the background that setupFromLayout has just added.
    addChild(_textInput);
}

void TextInput::setupFromLayout(const Value& item)
{
    // The base's set-up ends in init, so init runs before the background and the control exist.
    SpriteBase::setupFromLayout(item);
    _prompt = LayoutUtil::getStringValue(item, LayoutUtil::PROP_TEXT_INPUT_PROMPT).value_or("");
    // These three must be stored before setup is called below, because setup hands _maxChars to
    // the new control.
    _embedFonts = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_TEXT_INPUT_EMBED_FONTS, true);
    _wordWrap = LayoutUtil::getBooleanValue(item, LayoutUtil::PROP_TEXT_INPUT_WORD_WRAP, true);
    _maxChars = LayoutUtil::getIntValue(item, LayoutUtil::PROP_TEXT_INPUT_MAX_CHARS);

    const std::string locId = LayoutUtil::getStringValue(item, LayoutUtil::PROP_LOCALIZATION_ID).value_or("");
    std::string content;
    // The localisation id wins over the prompt, and with neither the field starts empty. Text from
    // an id that differs from the prompt's translation is not cleared on focus, since onFocusIn
    // compares against the prompt.
    if (!locId.empty())
        content = Localization::translate(locId);
    else if (!_prompt.empty())
        content = Localization::translate(_prompt);

    const double width = LayoutUtil::getSizeValue(item, LayoutUtil::PROP_WIDTH, 100);
    const double height = LayoutUtil::getSizeValue(item, LayoutUtil::PROP_HEIGHT, 100);
    const std::string family = LayoutUtil::getStringValue(item, LayoutUtil::PROP_FONT_FAMILY, "Arial").value_or("Arial");
    // The fraction is dropped, so 14.9 becomes 14.
    const double size = std::trunc(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_FONT_SIZE, 14));
    const auto color =
        static_cast<std::uint32_t>(LayoutUtil::toInt32(LayoutUtil::getColorValue(item, LayoutUtil::PROP_FONT_COLOR)));
    const auto background = static_cast<std::uint32_t>(
        LayoutUtil::toInt32(LayoutUtil::getColorValue(item, LayoutUtil::PROP_TEXT_INPUT_BG_COLOR, 0xFFFFFF)));

    // The quad takes the sizes as read while the control gets whole numbers: a width of 100.7
    // makes a quad of 100.7 and a control of 100.
    _bg = std::make_shared<platform::display::Quad>(width, height, background & 0xFFFFFF);
    addChild(_bg);
    setup(LayoutUtil::toInt32(std::trunc(width)), LayoutUtil::toInt32(std::trunc(height)), content, family, size,
          color);
}

// The id is looked up once and not stored; only the resulting text reaches the control.
void TextInput::setTextId(const std::string& localizationId, const Value& inserts)
{
    setTextString(inserts.isNull() ? Localization::translate(localizationId)
                                   : Localization::parse(localizationId, inserts));
}

// Before setup there is no control, and the text is dropped rather than kept for later.
void TextInput::setTextString(const std::string& text)
{
    if (_textInput)
        _textInput->setText(text);
}

std::string TextInput::getText() const
{
    return _textInput ? _textInput->text() : std::string();
}

void TextInput::onFocusIn(Event&)
{
    // No flag records that the prompt is showing; it is recognised by comparing the control's text
    // with the prompt's translation.
    if (!_prompt.empty() && _textInput->text() == Localization::translate(_prompt))
        _textInput->setText("");
}

void TextInput::onFocusOut(Event&)
{
    // With no inserts setTextId takes the plain translation, the same string that onFocusIn
    // compares with.
    if (!_prompt.empty() && _textInput->text().empty())
        setTextId(_prompt);
}

void TextInput::releaseControl()
{
    if (!_textInput)
        return;
    // The listener built here names the same object and method as the one added in setup, which is
    // how the two are matched.
    _textInput->removeEventListener(platform::ui::TextInput::FOCUS_IN,
                                    EventListener::member(this, &TextInput::onFocusIn));
    _textInput->removeEventListener(platform::ui::TextInput::FOCUS_OUT,
                                    EventListener::member(this, &TextInput::onFocusOut));
    // The control's editor factory refers to this widget: it goes with the widget's control.
    _textInput->setTextEditorFactory({});
    // removeChild gets a raw pointer, so _textInput must hold the control until the call is over
    // and is reset only afterwards.
    removeChild(_textInput.get(), true);
    _textInput.reset();
}

void TextInput::dispose()
{
    // Releasing the control calls removeChild on this widget, so it comes before the base's
    // dispose.
    if (initialized())
        releaseControl();
    _bg.reset();
    SpriteBase::dispose();
}

} // namespace tindrel::ui::widget
