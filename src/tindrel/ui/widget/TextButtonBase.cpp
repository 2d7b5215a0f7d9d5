/*
 * Gives a button a text label whose colour follows the button's state. setupFromLayout makes the
 * label and reads one colour for each state; init later puts the label above the other children,
 * and each state setter recolours it before the base class shows the state. Until set-up, and
 * again after dispose, there is no label: text and colour changes are then ignored and getText
 * returns an empty string.
 */
#include "tindrel/ui/widget/TextButtonBase.hpp"

#include <cmath>

#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/utils/Localization.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using utils::Localization;

void TextButtonBase::dispose()
{
    if (_textField) {
        _textField->removeFromParent(true);
        // The null pointer turns later text and colour calls into no-ops and makes a second
        // dispose skip the label.
        _textField.reset();
    }
    ButtonBase::dispose();
}

void TextButtonBase::init()
{
    ButtonBase::init();
    // Added after the base init, so it lands above the children made there.
    if (_textField)
        addChild(_textField);
}

// Null inserts select the plain translation; other inserts are filled in by parse.
void TextButtonBase::setTextId(const std::string& id, const platform::runtime::Value& inserts)
{
    if (!_textField)
        return;
    _textField->setText(inserts.isNull() ? Localization::translate(id) : Localization::parse(id, inserts));
}

void TextButtonBase::setTextString(const std::string& text)
{
    if (_textField)
        _textField->setText(text);
}

std::string TextButtonBase::getText() const
{
    return _textField ? _textField->text() : std::string();
}

// NaN keeps the colour the label has, which is that of the last state with a colour of its own.
// With only up and hover colours set, going from hover to down keeps the hover colour until the up
// state returns.
void TextButtonBase::applyColor(double color)
{
    if (_textField && !std::isnan(color))
        _textField->setColor(static_cast<std::uint32_t>(LayoutUtil::toInt32(color)) & 0xFFFFFF);
}

void TextButtonBase::setUpState()
{
    applyColor(_upColor);
    ButtonBase::setUpState();
}

void TextButtonBase::setSelectedState()
{
    applyColor(_selectedColor);
    ButtonBase::setSelectedState();
}

void TextButtonBase::setHoverState()
{
    applyColor(_hoverColor);
    ButtonBase::setHoverState();
}

void TextButtonBase::setDownState()
{
    applyColor(_downColor);
    ButtonBase::setDownState();
}

void TextButtonBase::setDisabledState()
{
    applyColor(_disabledColor);
    ButtonBase::setDisabledState();
}

void TextButtonBase::setupFromLayout(const Value& item)
{
    const std::string locId = LayoutUtil::getStringValue(item, "locId", "").value_or("");
    // The empty id is an empty label, not a missing translation.
    const std::string text = locId.empty() ? std::string() : Localization::translate(locId);
    // Only the up colour falls back to black. The other states fall back to NaN and so leave the
    // label unchanged.
    _upColor = LayoutUtil::getColorValue(item, "fontColor", 0x000000);
    _selectedColor = LayoutUtil::getColorValue(item, "fontSelectedColor", NaN);
    _hoverColor = LayoutUtil::getColorValue(item, "fontHoverColor", NaN);
    _downColor = LayoutUtil::getColorValue(item, "fontDownColor", NaN);
    _disabledColor = LayoutUtil::getColorValue(item, "fontDisabledColor", NaN);
    // NaN has no integer value, so a label without an up colour starts black.
    const double color = std::isnan(_upColor) ? 0 : _upColor;
    _textField = std::make_shared<platform::display::TextField>(
        LayoutUtil::getNumberValue(item, "textWidth", 100), LayoutUtil::getNumberValue(item, "textHeight", 100), text,
        LayoutUtil::getStringValue(item, "fontFamily", "Arial").value_or("Arial"),
        LayoutUtil::getNumberValue(item, "fontSize", 14),
        static_cast<std::uint32_t>(LayoutUtil::toInt32(color)) & 0xFFFFFF);
    _textField->setBorder(LayoutUtil::getBooleanValue(item, "border", false));
    _textField->setAutoScale(LayoutUtil::getBooleanValue(item, "autoScale", false));
    _textField->setHAlign(LayoutUtil::getStringValue(item, "textHAlign", "center").value_or("center"));
    _textField->setVAlign(LayoutUtil::getStringValue(item, "textVAlign", "center").value_or("center"));
    _textField->setScaleX(LayoutUtil::getNumberValue(item, "textScaleX", 1));
    _textField->setScaleY(LayoutUtil::getNumberValue(item, "textScaleY", 1));
    // Without an up texture the button is hit through its label, with one through its image.
    _textField->setTouchable(!item.has("upAsset"));
    _textField->setX(LayoutUtil::getNumberValue(item, "textXOffset", 0));
    _textField->setY(LayoutUtil::getNumberValue(item, "textYOffset", 0));
    // Runs last so that a state change or an init made from the base set-up would find the label
    // in place.
    ButtonBase::setupFromLayout(item);
}

} // namespace tindrel::ui::widget
