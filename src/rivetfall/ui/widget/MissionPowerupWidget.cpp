/*
 * Collects the numbered buttons from the layout in init() and passes one enabled state on to them,
 * so init() has to run before setEnabled() can reach a button.
 */
#include "rivetfall/ui/widget/MissionPowerupWidget.hpp"

#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"

namespace rivetfall::ui::widget {

void MissionPowerupWidget::init()
{
    // Layout ids count from 1, so "powerUp1" ends up at index 0.
    for (int i = 1; i <= BUTTONS; ++i)
        _buttons.push_back(requiredChild<tindrel::ui::widget::TextButtonBase>(*this, "powerUp" + std::to_string(i),
                                                                              "MissionPowerupWidget"));
    SpriteBase::init();
}

void MissionPowerupWidget::setEnabled(bool value)
{
    _enabled = value;
    for (const auto& button : _buttons)
        button->setEnabled(value);
}

} // namespace rivetfall::ui::widget
