/*
 * Binds a robot record to three stat rows, four texts and a progress bar. The record holds the
 * stat values, and the panel redraws from it after a change. Run init before setBot, because
 * setBot keeps the robot but draws nothing while the rows are absent. A press goes through rowOf
 * to increase or decrease, which write the record, adjust the _moved counter, redraw the row and
 * then work out the buttons of all three rows again. Equipment changes arrive separately over the
 * global event bus and end in updateStats.
 */
#include "rivetfall/ui/widget/BotLabStatsPanel.hpp"

#include <cmath>

#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "rivetfall/ui/widget/StatWidget.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using data::player::RobotInfo;
using events::RivetfallEvents;
using platform::display::EventListener;
using tindrel::events::GlobalEventBus;
using tindrel::ui::widget::IProgressBar;
using tindrel::ui::widget::TextField;

namespace {

// Both arrays are indexed by Row, so their order must follow the enum. The ids are looked up as
// strings and must match the layout letter for letter.
const std::array<std::string, 3> ROW_IDS = {"physicalStat", "elemntalStat", "defensiveStat"};
const std::array<std::string, 3> EQUIPMENT_STATS = {"physicalIconStrength", "elementalIconStrength", "shieldCapacity"};

// Rounds to the nearest whole number, halves away from zero: 12.5 gives 13, where a plain cast
// would give 12.
std::int32_t whole(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace

void BotLabStatsPanel::init()
{
    SpriteBase::init();
    const std::string owner = "BotLabStatsPanel";
    for (Row row : ROWS) {
        _rows[row] = requiredChild<StatWidget>(*this, ROW_IDS[row], owner);
        _rows[row]->addEventListener(StatWidget::STAT_AREA_INC_PRESSED,
                                     EventListener::member(this, &BotLabStatsPanel::onIncPressed));
        _rows[row]->addEventListener(StatWidget::STAT_AREA_DEC_PRESSED,
                                     EventListener::member(this, &BotLabStatsPanel::onDecPressed));
    }
    // These are plain pointers with no share in ownership, usable only as long as the layout keeps
    // the items. dispose clears them.
    _unspentAmount = requiredChild<TextField>(*this, "unspentAmount", owner).get();
    _levelText = requiredChild<TextField>(*this, "levelText", owner).get();
    _xpStats = requiredChild<TextField>(*this, "xpStats", owner).get();
    _healthStat = requiredChild<TextField>(*this, "healthStat", owner).get();
    // A missing item and an item that is no progress bar both give null here, so both end in the
    // same error.
    _xpBar = dynamic_cast<IProgressBar*>(getLayoutItem("xpBar").get());
    if (!_xpBar)
        throwMissingChild("xpBar", owner);
    // The icon turns about its centre; it stays where the layout put it.
    if (const auto icon = getLayoutItem("unspentStatIcon")) {
        // The pivot counts in the icon's own unscaled units while width includes the scale, hence
        // the division. An icon 40 wide at scale 2 gets dx = 40 / 2 / 2 = 10. A scale of 0 is
        // replaced by 1 to avoid dividing by zero.
        const double dx = icon->width() / 2 / (icon->scaleX() == 0 ? 1 : icon->scaleX());
        const double dy = icon->height() / 2 / (icon->scaleY() == 0 ? 1 : icon->scaleY());
        icon->setPivotX(icon->pivotX() + dx);
        icon->setPivotY(icon->pivotY() + dy);
        // Moving the pivot alone would shift the picture, so the position moves by the same
        // distance in the parent's units: 10 * 2 = 20 in the example above.
        icon->setX(icon->x() + dx * icon->scaleX());
        icon->setY(icon->y() + dy * icon->scaleY());
    }
    GlobalEventBus::addEventListener(RivetfallEvents::ITEM_EQUIPPED,
                                     EventListener::member(this, &BotLabStatsPanel::onItemEquipped));
    // Set only once the bus listener is in place, so a dispose after an init that threw does not
    // try to remove it.
    _listening = true;
}

void BotLabStatsPanel::dispose()
{
    if (_listening)
        GlobalEventBus::removeEventListener(RivetfallEvents::ITEM_EQUIPPED,
                                            EventListener::member(this, &BotLabStatsPanel::onItemEquipped));
    _listening = false;
    // Rows can be null if init stopped at a missing item. Resetting them also makes setBot and
    // updateStats return early from then on.
    for (auto& row : _rows) {
        if (!row)
            continue;
        row->removeEventListener(StatWidget::STAT_AREA_INC_PRESSED,
                                 EventListener::member(this, &BotLabStatsPanel::onIncPressed));
        row->removeEventListener(StatWidget::STAT_AREA_DEC_PRESSED,
                                 EventListener::member(this, &BotLabStatsPanel::onDecPressed));
        row.reset();
    }
    _unspentAmount = _levelText = _xpStats = _healthStat = nullptr;
    _xpBar = nullptr;
    SpriteBase::dispose();
}

// Reads the record afresh on each call, so a result taken before setValue is out of date after it.
// _robot must be set, and the callers check that. Defence leaves the switch and is answered by the
// last return.
std::int32_t BotLabStatsPanel::value(Row row) const
{
    switch (row) {
    case PHYSICAL:
        return whole(_robot->getPhysicalStrength(false));
    case ELEMENTAL:
        return whole(_robot->getElementalStrength(false));
    case DEFENSE:
        break;
    }
    return whole(_robot->shieldCapacity());
}

// Without robot data the maximum is 0, which keeps "+" off for any stat at 0 or above.
std::int32_t BotLabStatsPanel::maximum(Row row) const
{
    const auto& data = _robot->data();
    if (!data)
        return 0;
    switch (row) {
    case PHYSICAL:
        return whole(data->physicalStrengthMax());
    case ELEMENTAL:
        return whole(data->elementalStrengthMax());
    case DEFENSE:
        break;
    }
    return whole(data->shieldCapacityMax());
}

std::int32_t BotLabStatsPanel::modifier(Row row) const
{
    return _robot->getEquipmentStatChange(EQUIPMENT_STATS[row]);
}

void BotLabStatsPanel::setValue(Row row, std::int32_t value)
{
    switch (row) {
    case PHYSICAL:
        _robot->setPhysicalStrength(value);
        return;
    case ELEMENTAL:
        _robot->setElementalStrength(value);
        return;
    case DEFENSE:
        _robot->setShieldCapacity(value);
        return;
    }
}

void BotLabStatsPanel::setBot(std::shared_ptr<RobotInfo> robot)
{
    // Stored before the check, so a null robot unbinds the panel: presses are then ignored and the
    // last drawn figures stay on screen.
    _robot = std::move(robot);
    if (!_robot || !_rows[PHYSICAL])
        return;
    for (Row row : ROWS) {
        _rows[row]->setupStatArea(value(row), maximum(row), modifier(row));
        // Both buttons start disabled; applyButtonRules below turns on those that are allowed.
        _rows[row]->setIncEnabled(false);
        _rows[row]->setDecEnabled(false);
    }
    const std::int32_t level = _robot->level();
    const std::int32_t xp = _robot->xp();
    const std::int32_t needed = RobotInfo::getXPToNextLevel(level);
    _levelText->setTextId("BOT_LAB_LEVEL", Value::map({{"level", level}}));
    _xpStats->setTextId(StatWidget::DISPLAY, Value::map({{"current", xp}, {"max", needed}}));
    // The cast keeps the fraction: 30 of 120 gives 0.25, where integer division would give 0. A
    // needed amount of 0 or less shows an empty bar.
    _xpBar->setProgress(needed > 0 ? static_cast<double>(xp) / needed : 0);
    applyButtonRules();
    updateUnspent();
    updateHealth();
}

void BotLabStatsPanel::updateStats()
{
    if (!_robot || !_rows[PHYSICAL])
        return;
    for (Row row : ROWS)
        _rows[row]->setCurrentStat(value(row), modifier(row));
    // Level, experience, unspent points and button states are not refreshed here.
    updateHealth();
}

// "+" needs both a point to spend and room in the row; "-" needs a point moved during this visit.
// With 2 unspent and physical at 9 of 10, one press gives 10 of 10 and 1 unspent: physical loses
// "+" and gains "-", while the other rows keep "+" if they have room.
void BotLabStatsPanel::applyButtonRules()
{
    const bool unspent = _robot->unspentPoints() > 0;
    for (Row row : ROWS) {
        _rows[row]->setIncEnabled(unspent && value(row) < maximum(row));
        _rows[row]->setDecEnabled(_moved[row] > 0);
    }
}

void BotLabStatsPanel::updateUnspent()
{
    _unspentAmount->setText(std::to_string(_robot->unspentPoints()));
    _showNotification = _robot->unspentPoints() > 0;
}

void BotLabStatsPanel::updateHealth()
{
    const std::int32_t healthModifier = _robot->getEquipmentStatChange("healthAmount");
    // Only the sign of the modifier picks the text; the number itself is passed in all three
    // cases.
    const std::string& id = healthModifier == 0  ? HEALTH_DISPLAY
                            : healthModifier > 0 ? HEALTH_DISPLAY_POSITIVE
                                                 : HEALTH_DISPLAY_NEGATIVE;
    _healthStat->setTextId(
        id, Value::map({{"health", whole(_robot->getMaxHealth(true))}, {"healthModifier", healthModifier}}));
}

void BotLabStatsPanel::increase(Row row)
{
    // Repeats the button rule, so a press that comes through when the rule no longer holds changes
    // nothing. One press moves one point, which keeps unspent points plus the _moved counters
    // constant: 3 unspent and 0 moved become 2 and 1.
    if (_robot->unspentPoints() > 0 && value(row) < maximum(row)) {
        _shouldSendAnalytic = true;
        setValue(row, value(row) + 1);
        _robot->setUnspentPoints(_robot->unspentPoints() - 1);
        ++_moved[row];
        _rows[row]->setCurrentStat(value(row), modifier(row));
        updateUnspent();
    }
    applyButtonRules();
}

void BotLabStatsPanel::decrease(Row row)
{
    // The counter is the limit, so points the row held before this visit cannot be taken out. The
    // analytic flag stays set even when a "-" merely undoes an earlier "+".
    if (_moved[row] > 0) {
        _shouldSendAnalytic = true;
        --_moved[row];
        _robot->setUnspentPoints(_robot->unspentPoints() + 1);
        setValue(row, value(row) - 1);
        _rows[row]->setCurrentStat(value(row), modifier(row));
        updateUnspent();
    }
    applyButtonRules();
}

BotLabStatsPanel::Row BotLabStatsPanel::rowOf(const platform::display::Event& event) const
{
    // Compares with currentTarget, the object the listener was added to, because the press may
    // start in a child of the row.
    for (Row row : ROWS)
        if (event.currentTarget() == _rows[row].get())
            return row;
    return PHYSICAL;
}

void BotLabStatsPanel::onIncPressed(platform::display::Event& event)
{
    if (_robot)
        increase(rowOf(event));
}

void BotLabStatsPanel::onDecPressed(platform::display::Event& event)
{
    if (_robot)
        decrease(rowOf(event));
}

void BotLabStatsPanel::onItemEquipped(platform::display::Event&)
{
    // May arrive before a robot is bound; updateStats then returns without drawing.
    updateStats();
}

} // namespace rivetfall::ui::widget
