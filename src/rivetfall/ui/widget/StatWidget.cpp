/*
 * Shows a value against a maximum as a bar and a text, and turns presses on two optional buttons
 * into events of the row itself. init finds the children and hooks up the buttons; setupStatArea
 * then stores the maximum that later setCurrentStat calls divide by. dispose takes the listeners
 * off again and clears the pointers, after which a new value changes nothing.
 */
#include "rivetfall/ui/widget/StatWidget.hpp"

#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using platform::display::EventListener;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::IProgressBar;
using tindrel::ui::widget::TextField;

void StatWidget::setupFromLayout(const Value& itemDescriptor)
{
    // A key that is absent or holds no number counts as 0, and a fraction is cut.
    const auto integer = [&](const char* key) {
        const Value* found = itemDescriptor.find(key);
        return found && found->isNumber() ? static_cast<std::int32_t>(found->asNumber()) : 0;
    };
    _minBarWidth = integer("minBarWidth");
    _maxBarWidth = integer("maxBarWidth");
    SpriteBase::setupFromLayout(itemDescriptor);
}

void StatWidget::init()
{
    SpriteBase::init();
    const std::string owner = "StatWidget " + name();
    // The child is fetched as a plain display object and then cast to the progress bar interface,
    // so a "bar" of another kind is reported as missing too.
    _bar = dynamic_cast<IProgressBar*>(requiredChild<platform::display::DisplayObject>(*this, "bar", owner).get());
    if (!_bar)
        throwMissingChild("bar", owner);
    _text = requiredChild<TextField>(*this, "progressTxt", owner).get();
    _incBtn = getLayoutItem<ButtonBase>("incStatBtn");
    _decBtn = getLayoutItem<ButtonBase>("decStatBtn");
    if (_incBtn)
        _incBtn->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &StatWidget::onIncTriggered));
    if (_decBtn)
        _decBtn->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &StatWidget::onDecTriggered));
}

void StatWidget::dispose()
{
    // The listeners are named by the same object and method as in init, and must come off before
    // the button pointers are reset.
    if (_incBtn)
        _incBtn->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &StatWidget::onIncTriggered));
    if (_decBtn)
        _decBtn->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &StatWidget::onDecTriggered));
    _incBtn.reset();
    _decBtn.reset();
    _bar = nullptr;
    _text = nullptr;
    SpriteBase::dispose();
}

void StatWidget::setupStatArea(std::int32_t current, std::int32_t max, std::int32_t modifier)
{
    // The maximum has to be stored first because setCurrentStat reads it.
    _max = max;
    setCurrentStat(current, modifier);
}

void StatWidget::setCurrentStat(std::int32_t value, std::int32_t modifier)
{
    if (!_bar || !_text)
        return;
    // The cast keeps the fraction: 5 of 20 gives 0.25, where whole-number division would give 0. A
    // maximum of 0 or less shows an empty bar instead of dividing by it.
    _bar->setProgress(_max > 0 ? static_cast<double>(value) / _max : 0);
    const std::string& id = modifier == 0 ? DISPLAY : modifier > 0 ? DISPLAY_POSITIVE : DISPLAY_NEGATIVE;
    _text->setTextId(id, Value::map({{"current", value}, {"max", _max}, {"modifier", modifier}}));
}

void StatWidget::setIncEnabled(bool value)
{
    if (_incBtn)
        _incBtn->setEnabled(value);
}

void StatWidget::setDecEnabled(bool value)
{
    if (_decBtn)
        _decBtn->setEnabled(value);
}

void StatWidget::onIncTriggered(platform::display::Event&)
{
    dispatchEventWith(STAT_AREA_INC_PRESSED);
}

void StatWidget::onDecTriggered(platform::display::Event&)
{
    dispatchEventWith(STAT_AREA_DEC_PRESSED);
}

} // namespace rivetfall::ui::widget
