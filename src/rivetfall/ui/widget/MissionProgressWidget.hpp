#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::player {
class MissionInfo;
}

namespace rivetfall::ui::widget {

/// A mission's progress as a bar with a marker per progress step (the first step, the last and
/// every break point) and the robot standing on the bar where the player has got to. The layout
/// gives "segmentLength" (the bar's length between two markers), "endMarkersLayout" and
/// "midMarkersLayout" (the layouts of the end and middle markers, each with the children "on"
/// and "off"), and the children "barBg" and "bot".
///
/// Ownership: the widget owns its markers (children built from their layouts).
class MissionProgressWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";

    std::string qualifiedClassName() const override { return PACKAGE + "::MissionProgressWidget"; }
    void setupFromLayout(const Value& itemDescriptor) override;
    void init() override;

    /// Builds the bar and markers for the mission; a progress step of -1 stands for the mission's
    /// current one.
    void setupWithMission(const data::player::MissionInfo& mission, int progressStep = -1);

    double segmentLength() const { return _segmentLength; }
    const std::vector<std::shared_ptr<tindrel::ui::SpriteBase>>& markers() const { return _markers; }

  private:
    double _segmentLength = 0;
    std::string _endMarkersLayout;
    std::string _midMarkersLayout;
    std::shared_ptr<platform::display::DisplayObject> _barBg;
    std::shared_ptr<platform::display::DisplayObject> _bot;
    std::vector<std::shared_ptr<tindrel::ui::SpriteBase>> _markers;
};

} // namespace rivetfall::ui::widget
