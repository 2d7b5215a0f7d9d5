/*
 * Lays out a mission's progress bar from layout data and a mission record. setupFromLayout()
 * stores the segment length and marker layouts, init() finds the bar and the robot, and
 * setupWithMission() needs both done before it places anything. It can be called again, since it
 * first clears the markers of the previous call.
 */
#include "rivetfall/ui/widget/MissionProgressWidget.hpp"

#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/core/LayoutManager.hpp"

namespace rivetfall::ui::widget {

using tindrel::ui::SpriteBase;

void MissionProgressWidget::setupFromLayout(const Value& itemDescriptor)
{
    _segmentLength = itemDescriptor.get("segmentLength").toNumber();
    _endMarkersLayout = itemDescriptor.get("endMarkersLayout").toString();
    _midMarkersLayout = itemDescriptor.get("midMarkersLayout").toString();
    SpriteBase::setupFromLayout(itemDescriptor);
}

void MissionProgressWidget::init()
{
    _barBg = requiredChild<SpriteBase>(*this, "barBg", "MissionProgressWidget");
    // The pivot is in the sprite's own unscaled units: a height of 20 at scale 2 gives 5. The tiny
    // lower bound avoids a division by zero.
    _barBg->setPivotY(_barBg->height() / 2 / std::max(_barBg->scaleY(), 1e-9));
    _bot = requiredChild<SpriteBase>(*this, "bot", "MissionProgressWidget");
    SpriteBase::init();
}

void MissionProgressWidget::setupWithMission(const data::player::MissionInfo& mission, int progressStep)
{
    if (progressStep == -1)
        progressStep = mission.currentProgressStep();
    for (const auto& marker : _markers) {
        removeChild(marker.get());
        marker->dispose();
    }
    _markers.clear();
    const int count = mission.missionData() ? mission.missionData()->numProgressSteps() : 0;
    // Four steps have three gaps, so a segment length of 100 gives 300; with no steps the width is
    // 0, not negative.
    _barBg->setWidth(_segmentLength * std::max(0, count - 1));
    double startX = 0;
    double startY = 0;
    for (int i = 0; i < count; ++i) {
        const bool end = i == 0 || i == count - 1;
        auto marker = std::dynamic_pointer_cast<SpriteBase>(
            tindrel::core::LayoutManager::instance().createLayout(end ? _endMarkersLayout : _midMarkersLayout));
        if (!marker)
            continue;
        marker->setPivotX(marker->width() / 2);
        marker->setPivotY(marker->height() / 2);
        // Progress step 2 of 4 lights markers 0 and 1 and leaves 2 and 3 off.
        if (auto on = marker->getLayoutItem("on"))
            on->setVisible(i < progressStep);
        if (auto off = marker->getLayoutItem("off"))
            off->setVisible(i >= progressStep);
        // The first marker sets the origin that the bar, the later markers and the robot are
        // placed from.
        if (i == 0) {
            startX = marker->width() / 2;
            startY = -marker->height() / 2;
            _barBg->setX(startX);
            _barBg->setY(startY);
        }
        marker->setX(startX + _segmentLength * i);
        marker->setY(startY);
        addChild(marker);
        _markers.push_back(std::move(marker));
    }
    // Added after the markers so that the robot stands in front of them.
    addChild(_bot);
    _bot->setPivotX(_bot->width() / 2 / std::max(_bot->scaleX(), 1e-9));
    _bot->setPivotY(_bot->height() / std::max(_bot->scaleY(), 1e-9));
    _bot->setX(startX + _barBg->width() * mission.getProgressAtStep(progressStep));
    _bot->setY(startY);
    setPivotX(width() / 2);
}

} // namespace rivetfall::ui::widget
