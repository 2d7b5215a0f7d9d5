#include "rivetfall/ui/widget/BotLabRobotView.hpp"

#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/screen/robot/Robot.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::widget {

using data::player::RobotInfo;
using tindrel::ui::widget::IProgressBar;
using tindrel::ui::widget::TextField;

namespace {
const std::string OWNER = "BotLabRobotView";
}

void BotLabRobotView::init()
{
    SpriteBase::init();
    requiredChild<tindrel::ui::SpriteBase>(*this, "robotContainer", OWNER)->setTouchable(false);
    for (const char* id : {"robotName", "robotDesc", "xpStats"})
        requiredChild<TextField>(*this, id, OWNER);
    if (!std::dynamic_pointer_cast<IProgressBar>(getLayoutItem("xpBar")))
        throwMissingChild("xpBar", OWNER);
}

void BotLabRobotView::dispose()
{
    _puppet.reset();
    _robot.reset();
    SpriteBase::dispose();
}

void BotLabRobotView::setBot(std::shared_ptr<RobotInfo> robot)
{
    _robot = std::move(robot);
    if (!_robot)
        return;
    const auto container = requiredChild<tindrel::ui::SpriteBase>(*this, "robotContainer", OWNER);
    if (_puppet)
        container->removeChild(_puppet.get(), true);
    _puppet = screen::robot::Robot::create(_robot);
    container->addChild(_puppet);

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
    getLayoutItem<IProgressBar>("xpBar")->setProgress(needed > 0 ? static_cast<double>(xp) / needed : 0);
}

void BotLabRobotView::resetSlotButtons(bool visible)
{
    for (const char* id : {"itemSlotContainer", "repairAllBtn"})
        if (const auto item = getLayoutItem(id))
            item->setVisible(visible);
    _activeSlot = BLANK;
}

} // namespace rivetfall::ui::widget
