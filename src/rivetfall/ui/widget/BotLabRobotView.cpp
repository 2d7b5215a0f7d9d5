/*
 * Keeps the puppet, the texts, the slot buttons and the repair button in step with one robot's
 * equipment. setBot fills everything from the robot; after that, bus events about equipped and
 * repaired pieces drive the updates, and recount is the shared last step that works out the slot
 * notifications and the repair price afresh. _slots runs parallel to RobotInfo::ATTACHMENT_POINTS,
 * so one index means the same point in both. init has to come before setBot, which relies on the
 * layout items checked there.
 */
#include "rivetfall/ui/widget/BotLabRobotView.hpp"

#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/ui/screen/robot/Robot.hpp"
#include "rivetfall/ui/widget/EquipSlotButton.hpp"
#include "rivetfall/ui/widget/EquipmentRepairs.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/events/Listening.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/ui/widget/ToggleContainer.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::widget {

using data::player::BotEquipmentInfo;
using data::player::PlayerInfo;
using data::player::RobotInfo;
using events::RivetfallEvents;
using platform::display::EventListener;
using screen::robot::Robot;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::IProgressBar;
using tindrel::ui::widget::TextField;
using tindrel::ui::widget::ToggleContainer;

namespace {

const std::string OWNER = "BotLabRobotView";

// Either mark is enough: a base attach point or a base bot. recount treats such a piece like an
// empty slot, so the slot still asks for attention.
bool isBaseItem(const BotEquipmentInfo& item)
{
    return item.baseAttachPoint.has_value() || item.baseEquipmentBot() != nullptr;
}

// A name that is not in the list gives the list's size rather than an error; slotButton turns that
// into null through its range check.
std::size_t indexOf(const std::string& point)
{
    for (std::size_t i = 0; i < RobotInfo::ATTACHMENT_POINTS.size(); ++i)
        if (RobotInfo::ATTACHMENT_POINTS[i] == point)
            return i;
    return RobotInfo::ATTACHMENT_POINTS.size();
}

} // namespace

void BotLabRobotView::init()
{
    SpriteBase::init();
    requiredChild<tindrel::ui::SpriteBase>(*this, "robotContainer", OWNER)->setTouchable(false);
    // Looked up here only for the check, so that a broken layout fails at init and not at the
    // first setBot.
    for (const char* id : {"robotName", "robotDesc", "xpStats"})
        requiredChild<TextField>(*this, id, OWNER);
    // Checked by hand through a cast to IProgressBar. setBot later uses the bar without a null
    // check and depends on this one.
    if (!std::dynamic_pointer_cast<IProgressBar>(getLayoutItem("xpBar")))
        throwMissingChild("xpBar", OWNER);
    _slotGroup = getLayoutItem<ToggleContainer>("itemSlotContainer");
    // The slot count is fixed by the array, so ATTACHMENT_POINTS must have at least that many
    // entries. A slot missing from the layout stays null, and every loop over _slots skips it.
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const std::string& point = RobotInfo::ATTACHMENT_POINTS[i];
        _slots[i] = _slotGroup ? _slotGroup->getLayoutItem<EquipSlotButton>(point) : nullptr;
        // The lambda copies the point's name, so it does not depend on the loop's reference.
        if (_slotGroup && _slots[i])
            _slotGroup->addCallback(point, [this, point] { selectItemSlot(point); });
    }
    _repairAllBtn = getLayoutItem<ButtonBase>("repairAllBtn");
    if (_repairAllBtn) {
        _repairAllBtn->addEventListener(ButtonBase::TRIGGERED,
                                        EventListener::member(this, &BotLabRobotView::onRepairAllTriggered));
        // Hidden until recount finds a cost above zero.
        _repairAllBtn->setVisible(false);
    }
    listen(true);
}

void BotLabRobotView::dispose()
{
    // Listeners come off while the members they touch are still set; the button's own listener
    // likewise has to go before its pointer is reset.
    listen(false);
    if (_repairAllBtn)
        _repairAllBtn->removeEventListener(ButtonBase::TRIGGERED,
                                           EventListener::member(this, &BotLabRobotView::onRepairAllTriggered));
    _repairAllBtn.reset();
    _slotGroup.reset();
    _slots = {};
    _puppet.reset();
    _robot.reset();
    SpriteBase::dispose();
}

// The flag makes a repeated call with the same value do nothing, so handlers are not registered
// twice and dispose may run without a preceding init.
void BotLabRobotView::listen(bool on)
{
    if (_listening == on)
        return;
    _listening = on;
    auto& bus = tindrel::events::GlobalEventBus::instance();
    tindrel::events::setListening(bus, RivetfallEvents::ITEM_EQUIPPED,
                                  EventListener::member(this, &BotLabRobotView::onItemEquipped), on);
    tindrel::events::setListening(bus, RivetfallEvents::ITEM_REPAIRED,
                                  EventListener::member(this, &BotLabRobotView::onItemRepaired), on);
}

std::shared_ptr<EquipSlotButton> BotLabRobotView::slotButton(const std::string& point) const
{
    const std::size_t i = indexOf(point);
    return i < _slots.size() ? _slots[i] : nullptr;
}

// A null robot is stored and nothing else happens: the puppet, texts and slots keep what they
// showed. With a robot, the order matters only at the end, where recount reads the new equipment.
void BotLabRobotView::setBot(std::shared_ptr<RobotInfo> robot)
{
    _robot = std::move(robot);
    if (!_robot)
        return;
    const auto container = requiredChild<tindrel::ui::SpriteBase>(*this, "robotContainer", OWNER);
    // The old puppet leaves the container before its pointer is overwritten; afterwards there
    // would be no handle left to remove it by.
    if (_puppet)
        container->removeChild(_puppet.get(), true);
    _puppet = Robot::create(_robot);
    container->addChild(_puppet);

    // A point without a piece passes null to its slot, which clears what the previous robot wore
    // there.
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i])
            _slots[i]->setEquipmentInfo(_robot->getEquipment(RobotInfo::ATTACHMENT_POINTS[i]));

    requiredChild<TextField>(*this, "robotName", OWNER)->setTextId(_robot->name());
    const std::string classification =
        _robot->data() ? tindrel::utils::Localization::translate(_robot->data()->classificationLocId()) : std::string();
    requiredChild<TextField>(*this, "robotDesc", OWNER)
        ->setTextId("HOME_BOT_DESC_FORMAT",
                    Value::map({{"level", _robot->level()}, {"classification", classification}}));
    const std::int32_t xp = _robot->xp();
    const std::int32_t needed = RobotInfo::getXPToNextLevel(_robot->level());
    requiredChild<TextField>(*this, "xpStats", OWNER)
        ->setTextId("BOT_LAB_STATS_DISPLAY", Value::map({{"current", xp}, {"max", needed}}));
    // The cast avoids integer division, which would give 0 until the level is full: 30 of 120
    // gives 0.25. A needed amount of 0 or less shows an empty bar instead of dividing by it.
    getLayoutItem<IProgressBar>("xpBar")->setProgress(needed > 0 ? static_cast<double>(xp) / needed : 0);
    recount();
}

void BotLabRobotView::resetSlotButtons(bool visible)
{
    // Stored before the recount below, which shows the repair button only while the slots are
    // visible.
    _slotsVisible = visible;
    const auto* player = PlayerInfo::current();
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (!_slots[i])
            continue;
        // Without a player every point counts as hidden, so its slot is neither visible nor
        // enabled. A point that is neither hidden nor unlocked gets a visible slot that is
        // disabled.
        const std::int32_t status =
            player ? player->getAttachPointStatus(RobotInfo::ATTACHMENT_POINTS[i]) : PlayerInfo::ATTACH_POINT_HIDDEN;
        _slots[i]->setVisible(visible && status != PlayerInfo::ATTACH_POINT_HIDDEN);
        _slots[i]->setEnabled(status == PlayerInfo::ATTACH_POINT_UNLOCKED);
    }
    if (_slotGroup)
        _slotGroup->setVisible(visible);
    // Goes through selectItemSlot so that the slot selected before takes touches again; "blank"
    // dispatches no event.
    selectItemSlot(BLANK);
    recount();
}

void BotLabRobotView::selectItemSlot(const std::string& point)
{
    if (point == _activeSlot)
        return;
    // Fetched before _activeSlot changes, since afterwards the old slot could no longer be found
    // by name.
    const auto previous = slotButton(_activeSlot);
    if (_slotGroup)
        _slotGroup->selectButton(point);
    _activeSlot = point;
    if (const auto selected = slotButton(point)) {
        // The selected slot takes no taps: tapping it again changes nothing.
        selected->setTouchable(false);
    }
    if (previous)
        previous->setTouchable(true);
    // Sent last, so a listener that asks for activeSlot already gets the new point.
    if (point != BLANK)
        dispatchEventWith(ATTACHMENT_POINT_SELECTED, false, Value(point));
}

std::int32_t BotLabRobotView::repairAllCost() const
{
    std::int32_t cost = 0;
    if (!_robot)
        return cost;
    // Negative costs count as 0, so one piece cannot lower the price of another: costs of 10, -3
    // and 5 add up to 15.
    for (const auto& point : RobotInfo::ATTACHMENT_POINTS)
        if (const auto item = _robot->getEquipment(point))
            cost += std::max(0, item->curRepairCost());
    return cost;
}

// Works from the robot's current equipment and the player's unlocks, not from earlier state, so it
// can be called after any change. Without a robot or a player it still runs: the cost is 0 without
// a robot, and no slot is marked without a player.
void BotLabRobotView::recount()
{
    const auto* player = PlayerInfo::current();
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (!_slots[i])
            continue;
        const std::string& point = RobotInfo::ATTACHMENT_POINTS[i];
        const auto item = _robot ? _robot->getEquipment(point) : nullptr;
        const bool unlocked = player && player->getAttachPointStatus(point) == PlayerInfo::ATTACH_POINT_UNLOCKED;
        // Marks an unlocked point that is empty or holds only a base piece. A locked point is not
        // marked, whatever it holds.
        _slots[i]->setShowNotification(unlocked && (!item || isBaseItem(*item)));
    }
    const std::int32_t cost = repairAllCost();
    if (!_repairAllBtn)
        return;
    if (const auto text = _repairAllBtn->getLayoutItem<TextField>("costTxt"))
        text->setText(std::to_string(cost));
    // Both conditions matter: a worn-out piece must not bring the button back while the slots are
    // hidden.
    _repairAllBtn->setVisible(_slotsVisible && cost > 0);
}

void BotLabRobotView::onRepairAllTriggered(platform::display::Event&)
{
    repairAll();
}

void BotLabRobotView::repairAll()
{
    auto* player = PlayerInfo::current();
    if (!player || !_robot)
        return;
    const std::int32_t cost = repairAllCost();
    if (cost <= 0)
        return;
    // Having exactly the cost is enough: 50 bot bucks pay for 50, while 49 open the store and
    // repair nothing.
    if (cost > player->botBucks()) {
        EquipmentRepairs::openStoreForBotBucks();
        return;
    }
    EquipmentRepairs::playRepairSound();
    // A piece worn at two points is repaired once.
    std::vector<std::shared_ptr<BotEquipmentInfo>> repaired;
    // Pieces are not filtered by cost here, so one with nothing to repair is handed to
    // EquipmentRepairs::repair as well.
    for (const auto& point : RobotInfo::ATTACHMENT_POINTS) {
        const auto item = _robot->getEquipment(point);
        if (!item || std::find(repaired.begin(), repaired.end(), item) != repaired.end())
            continue;
        repaired.push_back(item);
        EquipmentRepairs::repair(*player, *item, REPAIR_ALL_SUBSOURCE);
    }
    // One save after the loop covers all the repairs.
    EquipmentRepairs::savePlayer();
}

// The idle animation is queued behind the requested one, so the puppet returns to rest by itself.
// Sound is optional and is skipped when there is no audio manager.
void BotLabRobotView::play(const std::string& animation, const std::optional<std::string>& sound)
{
    if (_puppet) {
        _puppet->playAnimation(animation);
        _puppet->queueAnimation(Robot::ROBOT_ANIMATION_IDLE_NEUTRAL);
    }
    if (sound && tindrel::core::AudioManager::hasInstance())
        tindrel::core::AudioManager::instance().playSound("GROUP_SFX", *sound);
}

void BotLabRobotView::onItemEquipped(platform::display::Event& event)
{
    // The bus carries changes for any robot; only those for the very object shown here, compared
    // by pointer, are handled.
    const Value& data = event.data();
    if (!_robot || data.get("bot").asObject<RobotInfo>() != _robot)
        return;
    const std::string point = data.get("point").isString() ? data.get("point").asString() : std::string();
    const auto item = data.get("item").asObject<BotEquipmentInfo>();
    if (const auto slot = slotButton(point)) {
        slot->setEquipmentInfo(item);
        slot->setShowNotification(false);
    }
    // An empty slot, a return to the point's base piece, and a piece without data all count as
    // taking something off. Past this test both item and its data are non-null.
    if (!item || item == _robot->getBaseEquipment(point) || !item->data()) {
        play(Robot::ROBOT_ANIMATION_DEFEAT, UNEQUIP_SOUND);
    } else {
        const auto& kind = *item->data();
        // The combo comes from the first attach point of the piece's kind, which need not be the
        // point it was put on. It supplies the sound and, for points not named below, the
        // animation.
        const auto combo = kind.createTileCombo(kind.attachmentPoints().front());
        const auto comboSound = [&]() -> std::optional<std::string> {
            if (combo && combo->activateSoundName())
                return "sounds/" + *combo->activateSoundName() + ".mp3";
            return std::nullopt;
        };
        if (point == RobotInfo::ATTACHMENT_POINT_WEAPON_LEFT)
            play("windup_weapon_a", comboSound());
        else if (point == RobotInfo::ATTACHMENT_POINT_WEAPON_RIGHT)
            play("windup_weapon_b", comboSound());
        else if (point == RobotInfo::ATTACHMENT_POINT_BODY || point == RobotInfo::ATTACHMENT_POINT_ARM_LEFT ||
                 point == RobotInfo::ATTACHMENT_POINT_ARM_RIGHT)
            play(Robot::ROBOT_ANIMATION_SHIELD, std::string("sounds/Shield_create.mp3"));
        else
            play(combo && combo->activateAnimName() ? *combo->activateAnimName() : Robot::ROBOT_ANIMATION_VICTORY,
                 comboSound());
    }
    // Runs after the slot's mark was cleared above, so a point left empty or with a base piece
    // gets it back if unlocked.
    recount();
}

// Not filtered by robot: a repair of any piece refreshes the price and makes this puppet
// celebrate.
void BotLabRobotView::onItemRepaired(platform::display::Event&)
{
    recount();
    if (_puppet) {
        _puppet->playAnimation(Robot::ROBOT_ANIMATION_VICTORY);
        _puppet->queueAnimation(Robot::ROBOT_ANIMATION_IDLE_NEUTRAL);
    }
}

} // namespace rivetfall::ui::widget
