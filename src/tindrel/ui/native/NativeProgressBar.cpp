/*
 * Draws a progress bar as two shapes that are children of the overlay, not of this widget. Reading
 * the layout creates them; until then, and after disposal, progress reads 0 and setting it does
 * nothing. Because the shapes don't follow the widget by themselves, the position and visibility
 * setters repeat each change on them.
 */
#include "tindrel/ui/native/NativeProgressBar.hpp"

#include "platform/display/Framework.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"

namespace tindrel::ui::native {

using layout::LayoutUtil;
using platform::display::NativeSprite;

NativeProgressBar::NativeProgressBar(platform::display::NativeOverlay* overlay) : _overlay(overlay) {}

void NativeProgressBar::getRequiredProps(std::vector<std::string>& requiredProps)
{
    SpriteBase::getRequiredProps(requiredProps);
    for (const char* key : {"padding", "cornerRadius", "barColor", "backgroundColor", "width", "height"})
        requiredProps.emplace_back(key);
}

void NativeProgressBar::setupFromLayout(const Value& itemDescriptor)
{
    // The sprite base refuses an item without a required key before anything is drawn.
    std::vector<std::string> required;
    getRequiredProps(required);
    const double width = LayoutUtil::getNumberValue(itemDescriptor, "width", 100);
    const double height = LayoutUtil::getNumberValue(itemDescriptor, "height", 10);
    _padding = LayoutUtil::getNumberValue(itemDescriptor, "padding", 0);
    const double cornerRadius = LayoutUtil::getNumberValue(itemDescriptor, "cornerRadius", 0);
    const auto backgroundColor = static_cast<std::uint32_t>(LayoutUtil::getColorValue(itemDescriptor, "backgroundColor", 0xFFFFFF));
    const auto barColor = static_cast<std::uint32_t>(LayoutUtil::getColorValue(itemDescriptor, "barColor", 0x000000));
    bool complete = true;
    for (const auto& key : required)
        complete = complete && itemDescriptor.has(key);

    if (complete) {
        _background = std::make_shared<NativeSprite>();
        _background->graphics().beginFill(backgroundColor, 0.6);
        _background->graphics().drawRoundRect(0, 0, width, height, cornerRadius, cornerRadius);
        _background->graphics().endFill();
        _bar = std::make_shared<NativeSprite>();
        _bar->graphics().beginFill(barColor, 1);
        // Drawn at full inner length and then scaled, so progress is simply scaleX: width 100 with
        // padding 2 gives 96, and progress 0.5 shows 48.
        _bar->graphics().drawRect(0, 0, width - 2 * _padding, height - 2 * _padding);
        _bar->graphics().endFill();
        _bar->setX(_padding);
        _bar->setY(_padding);
        _bar->setScaleX(0);
        if (!_overlay)
            if (auto* framework = platform::display::Framework::current())
                _overlay = &framework->nativeOverlay();
        if (_overlay) {
            // The background goes in first so that the bar lies above it.
            _overlay->addChild(_background);
            _overlay->addChild(_bar);
        }
    }
    // Runs after the shapes exist, so that a position or visibility set through the overrides
    // during this call reaches them too.
    SpriteBase::setupFromLayout(itemDescriptor);
}

double NativeProgressBar::progress() const { return _bar ? _bar->scaleX() : 0; }

void NativeProgressBar::setProgress(double value)
{
    if (_bar)
        _bar->setScaleX(widget::IProgressBar::clampProgress(value));
}

void NativeProgressBar::setX(double value)
{
    SpriteBase::setX(value);
    if (_background && _bar) {
        _background->setX(value);
        // The bar keeps its inset: x 20 with padding 2 puts the background at 20 and the bar at
        // 22.
        _bar->setX(value + _padding);
    }
}

void NativeProgressBar::setY(double value)
{
    SpriteBase::setY(value);
    if (_background && _bar) {
        _background->setY(value);
        _bar->setY(value + _padding);
    }
}

void NativeProgressBar::setVisible(bool value)
{
    SpriteBase::setVisible(value);
    if (_background)
        _background->setVisible(value);
    if (_bar)
        _bar->setVisible(value);
}

void NativeProgressBar::bringToFront()
{
    if (!_background || !_bar)
        return;
    // Shapes that were never put on an overlay have no parent and stay as they are. Otherwise the
    // bar is added again last, to remain above its background.
    if (auto* overlay = _background->parent()) {
        overlay->addChild(_background);
        overlay->addChild(_bar);
    }
}

void NativeProgressBar::dispose()
{
    // The overlay holds the shapes as children, so dropping the pointers alone would leave them on
    // show.
    if (_background && _bar) {
        _background->removeFromParent();
        _bar->removeFromParent();
    }
    _background.reset();
    _bar.reset();
    SpriteBase::dispose();
}

} // namespace tindrel::ui::native
