#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "rivetfall/data/INodeData.hpp"

namespace rivetfall::data {

/// A map node that leads to another world: selecting it sends "WORLD_SELECTED" (the map answers
/// with an information dialog). Always active.
class WorldPortalNode : public platform::runtime::Object, public INodeData {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data";

    std::string qualifiedClassName() const override { return PACKAGE + "::WorldPortalNode"; }

    void performSelectionAction(bool robotOnNode = false) override;
    void performRobotArrivedAction() override {}
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>* conditions() override { return nullptr; }
};

} // namespace rivetfall::data
