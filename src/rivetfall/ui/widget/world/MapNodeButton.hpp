#pragma once
#include <string>

#include "tindrel/ui/widget/ButtonBase.hpp"

namespace rivetfall::data::player {
class NodeInfo;
}

namespace rivetfall::ui::widget::world {

/// The button of one node of the region map, carrying the player's record of that node. The
/// region widget names it after the node and enables it while the node is active.
class MapNodeButton : public tindrel::ui::widget::ButtonBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget.world";
    std::string qualifiedClassName() const override { return PACKAGE + "::MapNodeButton"; }

    /// The node's key in the region data.
    std::string nodeName;

    /// The node record; it belongs to the player's region record, which outlives the button.
    data::player::NodeInfo* nodeDescriptor() const { return _nodeDescriptor; }
    virtual void setNodeDescriptor(data::player::NodeInfo* node) { _nodeDescriptor = node; }
    /// The button base's switch; kinds of node button add their own looks to it.
    virtual void setEnabled(bool value) { ButtonBase::setEnabled(value); }

  protected:
    data::player::NodeInfo* _nodeDescriptor = nullptr;
};

} // namespace rivetfall::ui::widget::world
