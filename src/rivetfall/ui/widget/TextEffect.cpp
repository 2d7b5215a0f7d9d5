/*
 * Gives an effect a text that code can fill and colour; the setters use the field unchecked, so
 * init must have run first.
 */
#include "rivetfall/ui/widget/TextEffect.hpp"

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

void TextEffect::init()
{
    // Looked up before the base init, so a layout without the field throws before that setup runs.
    _text = getLayoutItem<tindrel::ui::widget::TextField>("text");
    if (!_text)
        throw platform::runtime::Error(MISSING_TEXT + "[" + name() + "]");
    EffectSprite::init();
}

void TextEffect::setTextId(const std::string& stringId, const Value& inserts)
{
    _text->setTextId(stringId, inserts);
}

void TextEffect::setText(const std::string& text)
{
    _text->setText(text);
}

void TextEffect::setTextColor(std::uint32_t color)
{
    _text->setColor(color);
}

} // namespace rivetfall::ui::widget
