/*
 * Turns a maximum and a current durability into visible, tinted pips. The setup methods and repair
 * all go through show, which draws the pips and also resets the fill state. An animated repair
 * then sets a higher target, and update calls show again for each further pip until the target is
 * reached.
 */
#include "rivetfall/ui/widget/EquipmentDurabilityWidget.hpp"

#include <algorithm>

#include "platform/display/Quad.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"

namespace rivetfall::ui::widget {

namespace {

void tint(platform::display::DisplayObject& pip, std::uint32_t color)
{
    // Pips may be sprites or plain quads; an object of another type keeps its colour.
    if (auto* sprite = dynamic_cast<tindrel::ui::SpriteBase*>(&pip))
        sprite->setColor(color);
    else if (auto* quad = dynamic_cast<platform::display::Quad*>(&pip))
        quad->setColor(color);
}

} // namespace

void EquipmentDurabilityWidget::init()
{
    SpriteBase::init();
    for (int i = 0; i < MAX_DURABILITY_PIPS; ++i)
        _pips[i] = getLayoutItem("pip_" + std::to_string(i));
    _invulnerability = getLayoutItem("invulnerability");
}

void EquipmentDurabilityWidget::dispose()
{
    _pips = {};
    _invulnerability.reset();
    SpriteBase::dispose();
}

void EquipmentDurabilityWidget::show(std::int32_t max, std::int32_t current)
{
    _max = max;
    _shown = _target = current;
    _untilNextStep = 0;
    const bool infinite = max == INFINITE_DURABILITY;
    if (_invulnerability)
        _invulnerability->setVisible(infinite);
    // A maximum of 0 gives a share of 0 instead of a division by zero.
    const double share = max != 0 ? static_cast<double>(current) / max : 0;
    // With a maximum of 8, a current value of 1 is red (0.125), 2 is yellow (0.25) and 4 is green
    // (0.5).
    const std::uint32_t fill = share < 0.25 ? RED : share < 0.5 ? YELLOW : GREEN;
    for (int i = 0; i < MAX_DURABILITY_PIPS; ++i) {
        if (!_pips[i])
            continue;
        _pips[i]->setVisible(!infinite && i < max);
        tint(*_pips[i], i < current ? fill : WHITE);
    }
}

void EquipmentDurabilityWidget::setupFromOwnedEquipment(const data::player::BotEquipmentInfo& owned)
{
    show(owned.data() ? owned.data()->durability() : 0, owned.curDurability);
}

void EquipmentDurabilityWidget::setupFromEquipmentData(const data::BotEquipmentData& kind)
{
    show(kind.durability(), kind.durability());
}

void EquipmentDurabilityWidget::repair(const data::player::BotEquipmentInfo& owned, std::int32_t amount, bool animate)
{
    const std::int32_t max = owned.data() ? owned.data()->durability() : 0;
    if (!animate || max == INFINITE_DURABILITY) {
        show(max, max);
        return;
    }
    // The pips start from the value before the repair and fill to full; the first step at once.
    show(max, std::max(0, owned.curDurability - amount));
    // This must follow show, which has just set the target to the starting value. For a maximum of
    // 5 and an amount of 3, the pips start at 2, update(0) shows 3 at once, and 4 and 5 follow.
    _target = max;
    _untilNextStep = 0;
    update(0);
}

void EquipmentDurabilityWidget::update(double deltaTime)
{
    SpriteBase::update(deltaTime);
    if (_shown >= _target)
        return;
    // The frame time comes in milliseconds, the countdown is in seconds.
    _untilNextStep -= deltaTime / 1000;
    while (_untilNextStep <= 0 && _shown < _target) {
        // show overwrites the target with the value it draws, so it is saved and put back;
        // otherwise the refill would end after one pip.
        const std::int32_t target = _target;
        show(_max, _shown + 1);
        _target = target;
        _untilNextStep += REPAIR_STEP_SECONDS;
    }
}

} // namespace rivetfall::ui::widget
