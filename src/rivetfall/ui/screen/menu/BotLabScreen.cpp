#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"

#include "rivetfall/analytics/TallyraBotUpgradeEvent.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"
#include "rivetfall/ui/widget/BotLabRobotView.hpp"
#include "rivetfall/ui/widget/BotLabStatsPanel.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ToggleContainer.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::ui::screen::menu {

using platform::display::EventListener;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::ToggleContainer;
using widget::requiredChild;

namespace {
const std::string OWNER = "BotLabScreen";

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
    _equipPanel = getLayoutItem<tindrel::ui::SpriteBase>("contentView.equipPanel");
    _shopPanel = getLayoutItem<tindrel::ui::SpriteBase>("contentView.shopPanel");
    _tabs = getLayoutItem<ToggleContainer>("contentView.tabToggleContainer");
    _statsPanel->setVisible(false);
    setItemPanelsVisible(false, false);
    _robotView->resetSlotButtons(true);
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
    if (_doneBtn)
        _doneBtn->removeEventListener(ButtonBase::TRIGGERED,
                                      EventListener::member(this, &BotLabScreen::onDoneTriggered));
    _doneBtn.reset();
    _robotView.reset();
    _statsPanel.reset();
    _equipPanel.reset();
    _shopPanel.reset();
    _tabs.reset();
    ScreenBase::dispose();
}

void BotLabScreen::setupWithBot(std::shared_ptr<data::player::RobotInfo> robot, bool popScreen)
{
    _robot = std::move(robot);
    _popScreen = popScreen;
    if (_statsPanel)
        _statsPanel->setBot(_robot);
    if (_robotView)
        _robotView->setBot(_robot);
}

void BotLabScreen::open()
{
    const auto* info = player();
    const bool anyUnlocked = info && !info->getAttachPointsWithStatus({2}).empty();
    if (anyUnlocked && _equipPanel)
        openEquipPanel();
    else
        openStatsPanel();
}

void BotLabScreen::selectTab(const std::string& id)
{
    if (_tabs && _tabs->getLayoutItem(id))
        _tabs->selectButton(id);
}

void BotLabScreen::setItemPanelsVisible(bool equip, bool shop)
{
    if (_equipPanel)
        _equipPanel->setVisible(equip);
    if (_shopPanel)
        _shopPanel->setVisible(shop);
}

void BotLabScreen::openStatsPanel()
{
    selectTab("statsBtn");
    _activePanel = STATS_PANEL;
    if (_robotView)
        _robotView->resetSlotButtons(false);
    setItemPanelsVisible(false, false);
    if (_statsPanel)
        _statsPanel->setVisible(true);
}

void BotLabScreen::openEquipPanel(std::shared_ptr<data::BotEquipmentData>, std::optional<std::string>, bool)
{
    tindrel::utils::Debugger::log(this, "The equipment panel is not in this build");
}

void BotLabScreen::openShopPanel(std::shared_ptr<data::BotEquipmentData>, std::optional<std::string>, bool)
{
    tindrel::utils::Debugger::log(this, "The shop panel is not in this build");
}

void BotLabScreen::onStatsTab()
{
    openStatsPanel();
}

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
    if (_statsPanel && _statsPanel->shouldSendAnalytic() && _robot) {
        const std::string type = _robot->data() ? _robot->data()->id() : std::string();
        tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
            std::make_shared<analytics::TallyraBotUpgradeEvent>(
                type, _robot->level(), _statsPanel->pointsMovedToPhysical(), _statsPanel->pointsMovedToElemental(),
                _statsPanel->pointsMovedToDefense(), _robot->unspentPoints()));
    }
    auto& screens = ScreenManager::instance();
    if (_popScreen)
        screens.popScreen(layerName.empty() ? ScreenManager::SCREEN_LAYER_MENU : layerName,
                          std::dynamic_pointer_cast<ScreenBase>(keep));
    else
        screens.swapScreen(ScreenManager::SCREEN_LAYER_MENU,
                           tindrel::core::LayoutManager::instance().createScreen(HOME_SCREEN));
    if (_returnCallback)
        _returnCallback();
}

void BotLabScreen::pushForActiveRobot(const std::function<void(BotLabScreen&)>& opening)
{
    auto& screens = ScreenManager::instance();
    if (const auto current =
            std::dynamic_pointer_cast<BotLabScreen>(screens.getCurrentScreen(ScreenManager::SCREEN_LAYER_MENU))) {
        opening(*current);
        return;
    }
    auto botLab = tindrel::core::LayoutManager::instance().createScreen(LAYOUT);
    if (!botLab)
        return;
    screens.pushScreen(ScreenManager::SCREEN_LAYER_MENU, botLab, [opening](const ScreenManager::Screen& screen) {
        auto* lab = dynamic_cast<BotLabScreen*>(screen.get());
        if (!lab)
            return;
        const auto* info = player();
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
            if (request.statsPanel)
                lab->openStatsPanel();
            else
                lab->openEquipPanel(request.equipItem ? request.equipItem->data() : nullptr);
        });
}

} // namespace rivetfall::ui::screen::menu
