/*
 * Sizes a bordered box around its text and can fade it in. Layout values come first, because init
 * places the text by the padding read there; setup then stores the data and starts the fade, and
 * updateText may be called again as the text changes. Dispose takes the fade off the juggler that
 * setup gave it to.
 */
#include "tindrel/ui/tooltips/Tooltip.hpp"

#include "platform/display/Framework.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::tooltips {

using platform::display::Framework;
using platform::display::Tween;
using ui::layout::LayoutUtil;

void Tooltip::setup(const TooltipData& data, double fadeTime, double fadeDelay)
{
    _tooltipData = data;
    if (fadeTime <= 0)
        return;
    setAlpha(0);
    // shared_from_this needs the tooltip to be owned by a shared_ptr already, so setup cannot run
    // from a constructor.
    _fadeTween = std::make_shared<Tween>(shared_from_this(), fadeTime, platform::display::Transitions::EASE_OUT);
    _fadeTween->animate("alpha", 1);
    if (fadeDelay > 0)
        _fadeTween->setDelay(fadeDelay);
    if (Framework* framework = Framework::current())
        framework->juggler().add(_fadeTween);
}

void Tooltip::updateText(const std::string& text)
{
    if (text.empty()) {
        setVisible(false);
        return;
    }
    if (!_tooltipText || text == _tooltipText->text())
        return;
    setVisible(true);
    // The text is measured in the full maximum box with auto-scaling off, so the box left by the
    // previous text does not affect the bounds.
    _tooltipText->setAutoScale(false);
    _tooltipText->setWidth(_maxTooltipWidth);
    _tooltipText->setHeight(_maxTooltipHeight);
    _tooltipText->setText(text);
    const auto measured = _tooltipText->textBounds();
    double boxWidth = 0;
    double boxHeight = 0;
    // With a maximum width of 200, text measured at 160 by 20 exceeds 100 and gets a box of 80 by
    // 40, the same area. Text of 60 by 20 with padding 10 gets 65 by 25.
    if (measured.width > _maxTooltipWidth / 2) {
        // A long line is folded into a box half as wide and as much higher.
        boxWidth = measured.width / 2;
        boxHeight = measured.width * measured.height / boxWidth;
    } else {
        boxWidth = measured.width + _padding / 2;
        boxHeight = measured.height + _padding / 2;
    }
    _tooltipText->setWidth(boxWidth);
    _tooltipText->setHeight(boxHeight);
    // Padding counts twice per axis because init set the text one padding in from the left and
    // top: a box of 65 by 25 with padding 10 makes a tooltip of 85 by 45.
    setWidth(boxWidth + 2 * _padding);
    setHeight(boxHeight + 2 * _padding);
    _tooltipText->setAutoScale(true);
}

void Tooltip::setupFromLayout(const Value& itemDescriptor)
{
    _maxTooltipWidth = LayoutUtil::getNumberValue(itemDescriptor, "maxTooltipWidth");
    _maxTooltipHeight = LayoutUtil::getNumberValue(itemDescriptor, "maxTooltipHeight");
    _padding = LayoutUtil::getNumberValue(itemDescriptor, "padding");
    NineSliceBorder::setupFromLayout(itemDescriptor);
}

void Tooltip::init()
{
    _tooltipText = getLayoutItem<widget::TextField>(TOOLTIP_TEXT);
    if (!_tooltipText)
        throw platform::runtime::Error(MISSING_TOOLTIP_TEXT);
    _tooltipText->setX(_padding);
    _tooltipText->setY(_padding);
    NineSliceBorder::init();
}

void Tooltip::dispose()
{
    if (_fadeTween) {
        if (Framework* framework = Framework::current())
            framework->juggler().remove(_fadeTween.get());
        _fadeTween.reset();
    }
    _tooltipText.reset();
    _tooltipData.reset();
    NineSliceBorder::dispose();
}

} // namespace tindrel::ui::tooltips
