/*
 * Runs the bot lab screen, where a robot view with selectable slots works beside a stats panel and
 * two item panels, equip and shop. init finds the widgets, setupWithBot then hands them the robot,
 * and one of the open methods brings up a panel. The active panel's id steers slot picks: a pick
 * on the robot view goes to the open item panel, and a pick on a panel goes back to the robot
 * view. The done button flags the player data for saving, may report the stat changes, and leaves
 * by a pop or a swap. The last two functions let other screens open the lab in the same order,
 * robot first and panel second.
 */
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"

#include "rivetfall/analytics/TallyraBotUpgradeEvent.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"
#include "rivetfall/ui/widget/BotLabItemPanel.hpp"
#include "rivetfall/ui/widget/BotLabRobotView.hpp"
#include "rivetfall/ui/widget/BotLabStatsPanel.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ToggleContainer.hpp"
#include "tindrel/utils/Random.hpp"

#include <chrono>

namespace rivetfall::ui::screen::menu {

using platform::display::EventListener;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::ToggleContainer;
using widget::requiredChild;

namespace {
const std::string OWNER = "BotLabScreen";

// The result may be null, and the callers below test it before use.
data::player::PlayerInfo* player()
{
    return core::Rivetfall::instance().playerInfo();
}
} // namespace

void BotLabScreen::init()
{
    ScreenBase::init();
    _robotView = requiredChild<widget::BotLabRobotView>(*this, "robotView", OWNER);
    _statsPanel = requiredChild<widget::BotLabStatsPanel>(*this, "contentView.statsPanel", OWNER);
    _doneBtn = requiredChild<ButtonBase>(*this, "doneBtn", OWNER);
    // The item panels and the tabs are optional in the layout, so later uses test them for null.
    _equipPanel = getLayoutItem<widget::BotLabItemPanel>("contentView.equipPanel");
    _shopPanel = getLayoutItem<widget::BotLabItemPanel>("contentView.shopPanel");
    _tabs = getLayoutItem<ToggleContainer>("contentView.tabToggleContainer");
    _statsPanel->setVisible(false);
    setItemPanelsActive(false, false);
    _robotView->addEventListener(widget::BotLabRobotView::ATTACHMENT_POINT_SELECTED,
                                 EventListener::member(this, &BotLabScreen::onRobotViewPointSelected));
    for (const auto& panel : {_equipPanel, _shopPanel})
        if (panel)
            panel->addEventListener(widget::BotLabItemPanel::ATTACHMENT_POINT_SELECTED,
                                    EventListener::member(this, &BotLabScreen::onPanelPointSelected));
    // Until a panel opens, every slot stays as the layout shows it and none is selected.
    _activePanel = NO_PANEL;
    if (_tabs) {
        _tabs->addCallback("statsBtn", [this] { onStatsTab(); });
        _tabs->addCallback("equipBtn", [this] { onEquipTab(); });
        _tabs->addCallback("shopBtn", [this] { onShopTab(); });
    }
    _doneBtn->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabScreen::onDoneTriggered));
}

void BotLabScreen::dispose()
{
    // The null tests let dispose run before init or a second time without touching a missing
    // widget.
    if (_doneBtn)
        _doneBtn->removeEventListener(ButtonBase::TRIGGERED,
                                      EventListener::member(this, &BotLabScreen::onDoneTriggered));
    _doneBtn.reset();
    if (_robotView)
        _robotView->removeEventListener(widget::BotLabRobotView::ATTACHMENT_POINT_SELECTED,
                                        EventListener::member(this, &BotLabScreen::onRobotViewPointSelected));
    for (const auto& panel : {_equipPanel, _shopPanel})
        if (panel)
            panel->removeEventListener(widget::BotLabItemPanel::ATTACHMENT_POINT_SELECTED,
                                       EventListener::member(this, &BotLabScreen::onPanelPointSelected));
    _robotView.reset();
    _statsPanel.reset();
    _equipPanel.reset();
    _shopPanel.reset();
    _tabs.reset();
    ScreenBase::dispose();
}

void BotLabScreen::setupWithBot(std::shared_ptr<data::player::RobotInfo> robot, bool popScreen)
{
    // Call this after init: the robot is handed to the views here and nowhere else, so before init
    // it would merely be remembered. The pop flag is kept for the done button, which returns to
    // the screen below when it is true and swaps in the home screen when it is false.
    _robot = std::move(robot);
    _popScreen = popScreen;
    if (_statsPanel)
        _statsPanel->setBot(_robot);
    if (_robotView)
        _robotView->setBot(_robot);
}

void BotLabScreen::open()
{
    // Without a player, an unlocked point or an equip panel in the layout, the lab starts on the
    // stats panel.
    const auto* info = player();
    const bool anyUnlocked = info && !info->getAttachPointsWithStatus({2}).empty();
    if (anyUnlocked && _equipPanel)
        openEquipPanel();
    else
        openStatsPanel();
}

void BotLabScreen::selectTab(const std::string& id)
{
    // The open methods come through here, so the tabs also follow a panel opened from code; a
    // button the layout lacks is skipped.
    if (_tabs && _tabs->getLayoutItem(id))
        _tabs->selectButton(id);
}

// Passing false twice leaves neither item panel active, as the stats panel needs. Two passes are
// used because a single one handles equip before shop: going from shop to equip, it would activate
// equip while shop was still active.
void BotLabScreen::setItemPanelsActive(bool equip, bool shop)
{
    // The one that goes is deactivated before the one that comes is activated.
    for (const auto& [panel, on] : {std::pair{_equipPanel, equip}, std::pair{_shopPanel, shop}})
        if (panel && !on)
            panel->deactivate();
    for (const auto& [panel, on] : {std::pair{_equipPanel, equip}, std::pair{_shopPanel, shop}})
        if (panel && on)
            panel->activate();
}

void BotLabScreen::openStatsPanel()
{
    selectTab("statsBtn");
    // With this value, slot picks on the robot view reach no item panel.
    _activePanel = STATS_PANEL;
    if (_robotView)
        _robotView->resetSlotButtons(false);
    setItemPanelsActive(false, false);
    if (_statsPanel)
        _statsPanel->setVisible(true);
}

tindrel::utils::IRandom& BotLabScreen::slotRandom()
{
    // The generator is made on first use, seeded from the clock, and then kept; one already in
    // place is used as it is.
    if (!s_slotRandom)
        s_slotRandom = std::make_shared<tindrel::utils::Random>(
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return *s_slotRandom;
}

std::optional<std::string> BotLabScreen::firstUnlockedPoint(const data::BotEquipmentData& kind)
{
    const auto* info = player();
    if (!info)
        return std::nullopt;
    // An empty result covers both a missing player and a kind with no unlocked point, so callers
    // need a fallback of their own.
    const auto points = kind.unlockedAttachmentPoints(*info);
    if (points.empty())
        return std::nullopt;
    return points.front();
}

std::string BotLabScreen::choosePointForEquipPanel() const
{
    // A slot the user has already selected wins over the random choice below.
    const std::string current = _robotView ? _robotView->activeSlot() : widget::BotLabRobotView::BLANK;
    if (current != widget::BotLabRobotView::BLANK)
        return current;
    const auto* info = player();
    if (!info)
        return widget::BotLabRobotView::BLANK;
    std::vector<std::string> unlocked;
    std::vector<std::string> wanting; // empty, broken or holding only the robot's own piece
    for (const auto& point : data::player::RobotInfo::ATTACHMENT_POINTS) {
        if (info->getAttachPointStatus(point) != data::player::PlayerInfo::ATTACH_POINT_UNLOCKED)
            continue;
        unlocked.push_back(point);
        const auto item = _robot ? _robot->getEquipment(point) : nullptr;
        // The missing item is tested first, since the other tests read through the pointer.
        if (!item || item->curDurability == 0 || item->baseAttachPoint || item->baseEquipmentBot())
            wanting.push_back(point);
    }
    // Slots that could use a new piece come first; if there are none, any unlocked slot will do,
    // and with nothing unlocked the answer is blank.
    const auto& candidates = wanting.empty() ? unlocked : wanting;
    if (candidates.empty())
        return widget::BotLabRobotView::BLANK;
    // With 3 candidates a draw of 0.7 gives 2.1 and so index 2. The cap on the next line keeps a
    // draw that reached 1.0 from giving index 3, past the end.
    auto index = static_cast<std::size_t>(slotRandom().nextDouble() * static_cast<double>(candidates.size()));
    return candidates[std::min(index, candidates.size() - 1)];
}

void BotLabScreen::openEquipPanel(std::shared_ptr<data::BotEquipmentData> kind, std::optional<std::string> point,
                                  bool highlight)
{
    // A point passed in is kept. Otherwise a kind takes its first unlocked point, or the active
    // slot if it has none, and without a kind the chooser decides. The point therefore holds a
    // value, possibly blank, when it is read below. This is settled before the slot buttons are
    // reset, because the choice reads the active slot.
    if (!point) {
        if (kind)
            point = firstUnlockedPoint(*kind);
        if (!point)
            point = kind && _robotView ? _robotView->activeSlot() : choosePointForEquipPanel();
    }
    selectTab("equipBtn");
    _activePanel = EQUIP_PANEL;
    if (_statsPanel)
        _statsPanel->setVisible(false);
    setItemPanelsActive(true, false);
    if (_robotView) {
        _robotView->resetSlotButtons(true);
        _robotView->selectItemSlot(*point);
    }
    if (_equipPanel) {
        // The highlight flag counts only together with a kind; without one the panel shows
        // whatever belongs to the point.
        if (kind)
            _equipPanel->showEquipment(kind, point, highlight);
        else
            _equipPanel->showAttachmentPoint(point);
    }
    // The queue starts last, so its actions begin with the panel already set up.
    startEquipmentQueue();
}

void BotLabScreen::openShopPanel(std::shared_ptr<data::BotEquipmentData> kind, std::optional<std::string> point,
                                 bool highlight)
{
    // Unlike the equip panel, a kind replaces the point passed in with its own first unlocked one.
    if (kind)
        point = firstUnlockedPoint(*kind);
    // The shop makes no random choice: it stays on the active slot, even a blank one, which also
    // guarantees a value for the reads below.
    if (!point)
        point = _robotView ? _robotView->activeSlot() : widget::BotLabRobotView::BLANK;
    _activePanel = SHOP_PANEL;
    if (_statsPanel)
        _statsPanel->setVisible(false);
    setItemPanelsActive(false, true);
    selectTab("shopBtn");
    if (_robotView) {
        _robotView->resetSlotButtons(true);
        _robotView->selectItemSlot(*point);
    }
    if (_shopPanel) {
        if (kind)
            _shopPanel->showEquipment(kind, point, highlight);
        else
            _shopPanel->showAttachmentPoint(point);
    }
    startEquipmentQueue();
}

void BotLabScreen::startEquipmentQueue()
{
    if (const auto queue =
            core::Rivetfall::instance().getActionQueueWithName(core::Rivetfall::BOT_EQUIPMENT_PUSHER_ACTION_QUEUE))
        queue->start();
}

void BotLabScreen::showOnPanel(widget::BotLabItemPanel& panel, const std::string& point) const
{
    // An empty slot, an item without data or the robot's own piece opens the panel by point; any
    // other item opens it at that item's kind, not highlighted.
    const auto item = _robot ? _robot->getEquipment(point) : nullptr;
    if (!item || !item->data() || item->baseAttachPoint || item->baseEquipmentBot())
        panel.showAttachmentPoint(point);
    else
        panel.showEquipment(item->data(), point, false);
}

void BotLabScreen::onRobotViewPointSelected(platform::display::Event& event)
{
    // Event data that is not a string is ignored, as is a pick made while the stats panel or no
    // panel is open.
    if (!event.data().isString())
        return;
    const std::string point = event.data().asString();
    if (_activePanel == EQUIP_PANEL && _equipPanel)
        showOnPanel(*_equipPanel, point);
    else if (_activePanel == SHOP_PANEL && _shopPanel)
        showOnPanel(*_shopPanel, point);
}

void BotLabScreen::onPanelPointSelected(platform::display::Event& event)
{
    if (_robotView && event.data().isString())
        _robotView->selectItemSlot(event.data().asString());
}

void BotLabScreen::onStatsTab()
{
    openStatsPanel();
}

// The tabs pass neither kind nor point, so this one lets the chooser pick a slot, while the shop
// tab keeps the active slot.
void BotLabScreen::onEquipTab()
{
    openEquipPanel();
}

void BotLabScreen::onShopTab()
{
    openShopPanel();
}

void BotLabScreen::onDoneTriggered(platform::display::Event&)
{
    // The screen leaves below; it stays alive to the end of its handler.
    const auto keep = self();
    auto& game = core::Rivetfall::instance();
    if (game.hasSaveManager())
        game.saveManager().flagPlayerDataForSave();
    // The report goes out only if the stats panel asks for it and a robot is set; a robot without
    // data is reported with an empty type.
    if (_statsPanel && _statsPanel->shouldSendAnalytic() && _robot) {
        const std::string type = _robot->data() ? _robot->data()->id() : std::string();
        tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
            std::make_shared<analytics::TallyraBotUpgradeEvent>(
                type, _robot->level(), _statsPanel->pointsMovedToPhysical(), _statsPanel->pointsMovedToElemental(),
                _statsPanel->pointsMovedToDefense(), _robot->unspentPoints()));
    }
    auto& screens = ScreenManager::instance();
    // The screen is popped from the layer it was put on, or from the menu layer if it has no layer
    // name.
    if (_popScreen)
        screens.popScreen(layerName.empty() ? ScreenManager::SCREEN_LAYER_MENU : layerName,
                          std::dynamic_pointer_cast<ScreenBase>(keep));
    else
        screens.swapScreen(ScreenManager::SCREEN_LAYER_MENU,
                           tindrel::core::LayoutManager::instance().createScreen(HOME_SCREEN));
    // The callback runs after the screen change has been requested; this member can still be read
    // because the handler holds the screen.
    if (_returnCallback)
        _returnCallback();
}

void BotLabScreen::pushForActiveRobot(const std::function<void(BotLabScreen&)>& opening)
{
    auto& screens = ScreenManager::instance();
    if (const auto current =
            std::dynamic_pointer_cast<BotLabScreen>(screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU))) {
        // A lab already on top is reused with the robot and the pop flag it has, so no second one
        // is stacked over it.
        opening(*current);
        return;
    }
    auto botLab = tindrel::core::LayoutManager::instance().createScreen(LAYOUT);
    if (!botLab)
        return;
    // The opening step is captured by value, so it stays valid even if the push calls back after
    // this function has returned.
    screens.pushScreen(ScreenManager::SCREEN_LAYER_MENU, botLab, [opening](const ScreenManager::Screen& screen) {
        auto* lab = dynamic_cast<BotLabScreen*>(screen.get());
        if (!lab)
            return;
        const auto* info = player();
        // The robot must be set before the opening step, because the slot choice looks at its
        // equipment. Without a player it is null, and slots then count as empty.
        lab->setupWithBot(info ? info->activeRobot() : nullptr, true);
        opening(*lab);
    });
}

void BotLabScreen::connectSummary()
{
    MissionSummaryScreen::setBotLabSetUp(
        [](tindrel::ui::screen::ScreenBase& screen, const MissionSummaryScreen::BotLabRequest& request) {
            auto* lab = dynamic_cast<BotLabScreen*>(&screen);
            if (!lab)
                return;
            lab->setupWithBot(request.robot, true);
            // A request without an item passes a null kind, which leaves the choice of slot to
            // openEquipPanel.
            if (request.statsPanel)
                lab->openStatsPanel();
            else
                lab->openEquipPanel(request.equipItem ? request.equipItem->data() : nullptr);
        });
}

} // namespace rivetfall::ui::screen::menu
