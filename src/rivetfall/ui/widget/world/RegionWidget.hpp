#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Event.hpp"
#include "rivetfall/ui/widget/world/MapNodeButton.hpp"
#include "rivetfall/ui/widget/world/PathComponentSprite.hpp"
#include "rivetfall/ui/widget/world/RegionPathRecords.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::player {
class RegionInfo;
}
namespace tindrel::ui::widget {
class ButtonBase;
}

namespace rivetfall::ui::widget::world {

/// One region of the world map, built from the region's layout: road pieces and node buttons
/// placed on a grid of square cells from two character grids ("pathGrid" with "pathImages",
/// "nodeGrid" with "nodeImages", cells "tileWidth" wide), the roads traced between the nodes,
/// shown active, inactive or hidden from the player's progress, and the robot icon walking the
/// fewest road segments to a tapped node. It also holds the map's repair button.
///
/// The layout must hold the children "nodeLayer", "pathLayer", "robotIcon" and "repairBtn". The
/// region record belongs to the player and outlives the widget.
class RegionWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget.world";
    static constexpr double PIXELS_PER_SECOND = 500;
    static inline const std::string WALK_SOUND = "sounds/Icon_Link_01.mp3";
    static inline const std::string ARRIVE_SOUND = "sounds/tile_remove.mp3";
    static inline const std::string BOT_LAB_SCREEN = "botLabScreen";

    std::string qualifiedClassName() const override { return PACKAGE + "::RegionWidget"; }

    /// Finds the four children (a missing one throws Error "Missing layout item [<id>] in
    /// RegionWidget."), hides the repair button and listens for "ITEM_EQUIPPED" and "ITEM_REPAIRED".
    void init() override;
    /// After the base set-up: the cell size, the pieces, the node buttons, and the traced roads.
    void setupFromLayout(const Value& itemDescriptor) override;
    void dispose() override;

    data::player::RegionInfo* region() const { return _region; }
    /// Shows the region: road and node states, the robot on the current node's button, the
    /// repair button.
    void setRegion(data::player::RegionInfo* region);
    /// Sends the robot along the route of fewest segments to the node.
    void moveBotToNode(const std::string& destination);
    /// Gives each node button its node record and enables it exactly while the node is active.
    void updateNodeStates();
    /// The route of fewest road segments from one node to another over active roads, never
    /// passing a node twice; empty when there is none. `used` holds the nodes already on the route.
    std::vector<RobotPathSegment> findPath(const std::string& start, const std::string& end,
                                           std::vector<std::string> used = {}) const;

    int tileWidth() const { return _tileWidth; }
    int tileHeight() const { return _tileHeight; }
    /// The traced roads by path key.
    const std::map<std::string, std::shared_ptr<DisplayPathData>>& paths() const { return _paths; }
    /// The pieces of a cell by grid key ("row|column"), in the order the layout gives them.
    const std::map<std::string, std::vector<std::shared_ptr<PathComponentSprite>>>& pathGrid() const
    {
        return _pathGrid;
    }
    const std::map<std::string, std::shared_ptr<MapNodeButton>>& nodeButtons() const { return _nodeButtons; }
    std::shared_ptr<MapNodeButton> nodeButtonNamed(const std::string& nodeName) const;
    const std::shared_ptr<platform::display::DisplayObject>& robotIcon() const { return _robotIcon; }
    const std::shared_ptr<tindrel::ui::widget::ButtonBase>& repairButton() const { return _repairButton; }
    /// Whether the robot is walking a route.
    bool walking() const { return _currentMovePath.has_value(); }

    static std::string gridKey(int row, int column) { return std::to_string(row) + "|" + std::to_string(column); }

  private:
    void createPieces(const Value& pathGrid, const Value& pathImages);
    void createNodeButtons(const Value& nodeGrid, const Value& nodeImages);
    void tracePaths();
    bool isPathActive(const std::string& pathKey) const;
    bool isNodeActive(const std::string& nodeName) const;
    void updatePathStates();
    void placeRobotOnCurrentNode();
    void performNextPathSegment();
    void onSegmentWalked();
    void updateRepairButton();
    void onNodeTriggered(platform::display::Event& event);
    void onRepairTriggered(platform::display::Event& event);
    void onEquipmentChanged(platform::display::Event& event);

    std::shared_ptr<tindrel::ui::SpriteBase> _nodeLayer;
    std::shared_ptr<tindrel::ui::SpriteBase> _pathLayer;
    std::shared_ptr<platform::display::DisplayObject> _robotIcon;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _repairButton;
    int _tileWidth = 60;
    int _tileHeight = 60;
    std::map<std::string, std::vector<std::shared_ptr<PathComponentSprite>>> _pathGrid;
    std::map<std::string, std::shared_ptr<MapNodeButton>> _nodeButtons;
    std::map<std::string, std::shared_ptr<DisplayPathData>> _paths;
    data::player::RegionInfo* _region = nullptr;
    std::optional<std::deque<RobotPathSegment>> _currentMovePath;
    std::vector<std::shared_ptr<platform::display::IAnimatable>> _segmentTweens;
    bool _listening = false;
    bool _nextSegmentQueued = false;
    bool _disposed = false;
};

} // namespace rivetfall::ui::widget::world
